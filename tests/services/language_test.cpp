/*
 * Checks which language is chosen from the system locale, and when and in what order texts and
 * images take it. Small components record what they are given through the text and image targets.
 * The manager picks the language as it wakes and hands it to the language components after each
 * scene load, while a component that becomes active applies its own text. The language is a static
 * that outlives a World, so the fixture puts it back to English after each test. A test that needs
 * another one has to set it, or the locale, before it creates managers or labels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/textsink.h"
#include "services/LanguageManager.h"
#include "services/LanguageTextComponent.h"

using namespace ls;

namespace {

// What the screen shows, standing in for the UI's text, 3D text and image (they implement the
// same targets).
struct Text : Component, TextTarget {
    std::string text;
    void setText(const std::string& s) override { text = s; }
};
using TextMesh = Text;
struct Image : Component, ImageTarget {
    std::string sprite;
    void setSprite(const std::string& s) override { sprite = s; }
};

struct LanguageTest : ::testing::Test {
    void SetUp() override { log::setQuiet(true); }
    void TearDown() override {
        device::overrideLanguage("");
        LanguageManager::mLanguage = Language::English;
    }
};

GameObject* makeManager(World& w) {
    GameObject* o = w.create("LanguageManager");
    // Added outside a build, so the manager wakes at once and has chosen the language when this
    // returns.
    o->addComponent<LanguageManager>();
    return o;
}

Text* makeText(World& w, const std::string& zh, const std::string& en,
               const std::string& name = "label") {
    w.beginBuild();  // as a scene does: fields are set before the component wakes
    GameObject* o = w.create(name);
    auto* t = o->addComponent<Text>();
    // Stays visible if nothing is applied, which tells an empty text that was set from a label
    // that was never touched.
    t->text = "scene text";
    auto* l = o->addComponent<LanguageTextComponent>();
    l->ChineseText = zh;
    l->EnglishText = en;
    // Ending the build wakes the component, which writes its text. Outside a scene's builder the
    // returned label therefore already shows the result.
    w.endBuild();
    return t;
}

}  // namespace

TEST_F(LanguageTest, SystemLanguageChoosesChineseOnlyForChineseVariants) {
    const struct {
        const char* locale;
        Language expected;
    } cases[] = {
        {"zh_TW.UTF-8", Language::Chinese}, {"zh_CN", Language::Chinese},
        {"zh", Language::Chinese},          {"en_US", Language::English},
        {"fr_FR", Language::English},       {"ja_JP", Language::English},
    };
    for (const auto& c : cases) {
        device::overrideLanguage(c.locale);
        // Starts from the opposite language, so a manager that sets nothing fails in every case.
        LanguageManager::mLanguage =
            c.expected == Language::Chinese ? Language::English : Language::Chinese;
        World w;  // a fresh run: its own manager
        makeManager(w);
        EXPECT_EQ(LanguageManager::mLanguage, c.expected) << c.locale;
    }
}

TEST_F(LanguageTest, ChineseTextsOnActivation) {
    // No manager exists in this test: the labels read the static language themselves as they wake.
    LanguageManager::mLanguage = Language::Chinese;
    World w;
    const struct {
        const char* zh;
        const char* shown;
    } cases[] = {
        {"对", "确定"},  // the substitution table
        {"加载", "加载中"},
        {"开始*游戏", "开始\n游戏"},    // "*" breaks the line
        {"开始\\n游戏", "开始\n游戏"},  // so does a written backslash-n
        {"", ""},                       // an empty text shows empty
    };
    for (const auto& c : cases) EXPECT_EQ(makeText(w, c.zh, "english")->text, c.shown) << c.zh;
}

TEST_F(LanguageTest, EnglishTextsAndEmptyText) {
    World w;
    EXPECT_EQ(makeText(w, "对", "Ready*Go")->text, "Ready\nGo");
    EXPECT_EQ(makeText(w, "对", "Ready\\nGo")->text, "Ready\nGo");
    EXPECT_EQ(makeText(w, "对", "")->text, "");
    // Both forms break the line, while the single backslash at the end has no "n" after it and
    // stays as it is.
    EXPECT_EQ(withLineBreaks("a\\nb*c\\"), "a\nb\nc\\");
}

TEST_F(LanguageTest, SceneLoadAppliesToEveryComponentActiveOrNot) {
    device::overrideLanguage("zh_TW");
    World w;
    Text* hiddenText = nullptr;
    Image* image = nullptr;
    TextMesh* mesh = nullptr;
    w.registerScene("Garage", 1, [&](World& world) {
        GameObject* panel = world.create("hidden panel");
        hiddenText = makeText(world, "取消", "Cancel", "hidden label");
        // The label hangs under a panel that is hidden before the scene is finished, so its own
        // activation never gets to set the text.
        hiddenText->gameObject().transform().setParent(&panel->transform());
        panel->setActive(false);
        GameObject* img = world.create("flag");
        image = img->addComponent<Image>();
        auto* li = img->addComponent<LanguageImageComponent>();
        li->ChineseSprite = "flag_zh";
        li->EnglishSprite = "flag_en";
        GameObject* m = world.create("sign");
        mesh = m->addComponent<TextMesh>();
        auto* lm = m->addComponent<LanguageTextMeshComponent>();
        lm->ChineseText = "速度";
        lm->EnglishText = "Speed";
    });
    // Created before the scene loads and kept through it; it is the load that makes it apply the
    // language to the new objects.
    makeManager(w);
    ASSERT_EQ(LanguageManager::mLanguage, Language::Chinese);
    w.loadSceneNow("Garage");
    EXPECT_EQ(hiddenText->text, "取消");  // never active, applied by the manager
    EXPECT_EQ(image->sprite, "flag_zh");
    EXPECT_EQ(mesh->text, "速度");

    // The manager survives loads and applies again, and a second one removes itself.
    LanguageManager::mLanguage = Language::English;
    w.registerScene("Desert", 2, [&](World& world) {
        makeManager(world);
        mesh = world.create("sign")->addComponent<TextMesh>();
        auto* lm = mesh->gameObject().addComponent<LanguageTextMeshComponent>();
        lm->ChineseText = "速度";
        lm->EnglishText = "Speed";
    });
    w.loadSceneNow("Desert");
    EXPECT_EQ(mesh->text, "Speed");
    // The surplus manager is counted after a full frame, which leaves time for its removal to take
    // effect.
    w.step(1.0f / 60);
    EXPECT_EQ(w.findObjectsOfType<LanguageManager>(true).size(), 1u);
    EXPECT_EQ(LanguageManager::mLanguage, Language::English)
        << "the second manager read the language again";
}

namespace {
// One list shared by all recording components, so calls on different objects keep their order
// relative to each other.
std::vector<std::string> gOrder;
struct RecordingText : Component, TextTarget {
    void setText(const std::string& s) override { gOrder.push_back("text " + s); }
};
struct RecordingImage : Component, ImageTarget {
    void setSprite(const std::string& s) override { gOrder.push_back("image " + s); }
};
}  // namespace

TEST_F(LanguageTest, ImagesThenTextsThenTextMeshes) {
    World w;
    // The objects are created in the reverse of the expected order, so the result cannot come from
    // the order of creation.
    auto* mesh = w.create("m")->addComponent<RecordingText>();
    mesh->gameObject().addComponent<LanguageTextMeshComponent>()->EnglishText = "mesh";
    auto* text = w.create("t")->addComponent<RecordingText>();
    text->gameObject().addComponent<LanguageTextComponent>()->EnglishText = "ui";
    auto* img = w.create("i")->addComponent<RecordingImage>();
    img->gameObject().addComponent<LanguageImageComponent>()->EnglishSprite = "pic";
    // The components woke as they were added, before their English fields were set, and may have
    // recorded that. Only the calls of the explicit change below are to count.
    gOrder.clear();
    LanguageManager::ChangLanguge();
    EXPECT_EQ(gOrder, (std::vector<std::string>{"image pic", "text ui", "text mesh"}));
}
