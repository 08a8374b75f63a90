// The chosen bike stays, the others go; the chosen rider wears the worn skin.
#include "content/skins/skins.h"

#include <gtest/gtest.h>

#include "frontend/AddCar.h"
#include "frontend/skinsControllerLevel.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/store.h"
#include "ride/Keys.h"

using namespace ls;

namespace {

struct Case {
    int selected;    // -1: key absent
    int chosenSkin;  // 0: no marker
    int keptBike;    // -1: all kept
    int wornSkin;
};

}  // namespace

TEST(SkinsInARide, ChosenBikeAndWornSkin) {
    log::setQuiet(true);
    SettingsStore::openInMemory();
    // In order: bike and skin both chosen; no skin marker, which falls back to skin 1; no selected
    // bike, which falls back to bike 0; and a selection of 7 that matches no bike, so none is
    // removed and no rider is dressed.
    for (Case c : {Case{2, 9, 2, 9}, Case{1, 0, 1, 1}, Case{-1, 5, 0, 5}, Case{7, 3, -1, 0}}) {
        SettingsStore::deleteAll();
        if (c.selected >= 0) SettingsStore::setInt(keys::selectedCar, c.selected);
        if (c.chosenSkin) keys::chooseSkin(c.chosenSkin);
        World w;
        // One material is shared by the riders, so an undressed one can be recognised by comparing
        // references.
        MaterialRef plain = Material::make({0.5f, 0.5f, 0.5f, 1});
        GameObject* bikes[3];
        std::vector<Ref<MeshRenderer>> riders[3];
        for (int i = 0; i < 3; ++i) {
            bikes[i] = w.create("bike" + std::to_string(i));
            // The bikes start inactive, so the chosen one being active at the end proves that it
            // was switched on.
            bikes[i]->setActive(false);
            for (int limb = 0; limb < 2; ++limb) {
                auto* r = w.create("limb", &bikes[i]->transform())->addComponent<MeshRenderer>();
                // Two slots per limb, because dressing a rider has to replace both and not just
                // the first.
                r->sharedMaterials = {plain, plain};
                riders[i].push_back(r);
            }
        }
        auto* add = w.create("AddCar")->addComponent<AddCar>();
        for (int i = 0; i < 3; ++i) add->bikeObj[std::size_t(i)] = bikes[i];
        auto* skins = w.create("skins")->addComponent<skinsControllerLevel>();
        skins->playerDodge_Renderer = riders[0];
        skins->playerHummer_Renderer = riders[1];
        skins->playerShelby_Renderer = riders[2];
        // Skins are numbered from 1 but stored from index 0, so skin 9 sits at index 8.
        for (int n = 1; n <= 34; ++n) skins->skins[std::size_t(n - 1)] = content::skinMaterial(n);
        // These references are taken before the first step because they turn false when a bike is
        // destroyed. The plain pointers in bikes would dangle instead.
        Ref<GameObject> kept[3] = {bikes[0], bikes[1], bikes[2]};
        w.step(1.0f / 60);
        w.step(1.0f / 60);
        for (int i = 0; i < 3; ++i) {
            bool keep = c.keptBike < 0 || c.keptBike == i;
            EXPECT_EQ(bool(kept[i]), keep) << c.selected << " bike " << i;
            if (keep && c.keptBike == i) {
                EXPECT_TRUE(kept[i]->activeSelf());
            }
            // The renderers went with their bike, so they must not be read for one that was
            // removed.
            if (!keep) continue;
            for (auto& r : riders[i]) {
                // Only the rider of the kept bike is dressed. When all bikes are kept, keptBike is
                // -1, matches no index, and plain is expected throughout.
                const MaterialRef want =
                    (c.wornSkin && i == c.keptBike) ? content::skinMaterial(c.wornSkin) : plain;
                EXPECT_EQ(r->sharedMaterials[0], want) << c.selected << " bike " << i;
                EXPECT_EQ(r->sharedMaterials[1], want);
            }
        }
    }
}

TEST(SkinsInARide, LowerNumberedMarkerWinsAndEverySkinLooksDifferent) {
    SettingsStore::openInMemory();
    SettingsStore::deleteAll();
    // Both markers are written directly so that they exist together, the higher one first, so that
    // writing order cannot be why 4 wins.
    SettingsStore::setString(keys::skinChosenKey(12), "12ch");
    SettingsStore::setString(keys::skinChosenKey(4), "4ch");
    EXPECT_EQ(skinsControllerLevel::wornSkin(), 4);
    EXPECT_STREQ(content::skinName(1), "Rocker");
    EXPECT_STREQ(content::skinName(34), "Redneck");
    auto pixels = [](int n) {
        const auto* p = render::texturePixels(content::skinMaterial(n)->mainTexture->id());
        // A missing texture gives an empty list, which the assertion below reports by skin number
        // instead of reading through null.
        return p ? *p : std::vector<std::uint8_t>{};
    };
    for (int a = 1; a <= 34; ++a) {
        ASSERT_FALSE(pixels(a).empty()) << a;
        // Starting at a + 1 compares each pair once and never a skin with itself: 561 pairs for 34
        // skins.
        for (int b = a + 1; b <= 34; ++b) EXPECT_NE(pixels(a), pixels(b)) << a << " " << b;
    }
}
