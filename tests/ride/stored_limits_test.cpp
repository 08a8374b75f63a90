// Stored values at the very ends of their range (a store from a long life, or one edited by
// hand): the ride shows and stores a saturated value, never a wrapped one.
#include <limits>

#include "ride/mapManager.h"
#include "ride/timeInGame.h"
#include "ride_fixture.h"

using namespace ridetest;

namespace {
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST_F(Ride, StoredValuesAtTheirLimitsSaturate) {
    enum class Act { PlayAMinute, Restart, RestartCity, ShowDemolitionBest };
    const struct {
        const char* key;
        double stored;  // exact for both the ints and the floats below
        Act act;
        const char* shown;  // the "best" text, where the case shows one
        double stores;
    } cases[] = {
        {keys::Time_InGame, kIntMax, Act::PlayAMinute, nullptr, kIntMax},
        {keys::RESTART_COUNT, kIntMax - 1, Act::Restart, nullptr, kIntMax},
        {keys::RESTART_COUNT, kIntMax, Act::Restart, nullptr, 0},
        {keys::RESTART_COUNT, kIntMax - 1, Act::RestartCity, nullptr, kIntMax},
        {keys::RESTART_COUNT, kIntMax, Act::RestartCity, nullptr, 0},
        {keys::bestDestroyedCars, 1e19, Act::ShowDemolitionBest, "BEST SCORE: 9223372036854775807",
         1e19},
        {keys::bestDestroyedCars, kInf, Act::ShowDemolitionBest, "BEST SCORE: 9223372036854775807",
         kInf},
        {keys::bestDestroyedCars, 12.75, Act::ShowDemolitionBest, "BEST SCORE: 12", 12.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        SettingsStore::deleteAll();
        bool isFloat = c.act == Act::ShowDemolitionBest;
        if (isFloat)
            SettingsStore::setFloat(c.key, float(c.stored));
        else
            SettingsStore::setInt(c.key, int(c.stored));
        switch (c.act) {
            case Act::PlayAMinute:
                load();
                w.create("time")->addComponent<timeInGame>();
                run(65);
                w.loadSceneNow("Garage");
                break;
            case Act::Restart:
                SettingsStore::setInt(keys::SHOWS_COUNT, kIntMax);
                load();
                manager->ShowAdmobInterstitial();
                break;
            case Act::RestartCity:  // the city map counts with the same rule
                SettingsStore::setInt(keys::SHOWS_COUNT, kIntMax);
                load();
                w.create("map")->addComponent<mapManager>()->ShowAdmobInterstitial();
                break;
            case Act::ShowDemolitionBest:
                keys::chooseMode(keys::Demolishion_Gameplay);
                load();
                EXPECT_EQ(textOf("best"), c.shown);
                break;
        }
        if (isFloat)
            EXPECT_EQ(SettingsStore::getFloat(c.key), float(c.stores));
        else
            EXPECT_EQ(SettingsStore::getInt(c.key), int(c.stores));
    }
}
