// The ride's part of a run: --mode writes the next ride's mode before the first scene, as the
// garage's level choice would, --bot asks for the autopilot, and --summary gets the ride's
// figures.
//
// Figures: distance_km and score are the furthest and the highest of the run's rides (the
// current one included); rides (ride scenes started), crashes, continues, restarts, milestones and
// wrecks count over the run (demolition_wrecks: the wrecks a Demolition ride scored); wrecks,
// origin_shifts, vehicles_spawned, pieces_spawned and live_objects_max are the world's figures of
// the run.
#include <algorithm>
#include <cstdint>

#include "platform/app.h"
#include "ride/Keys.h"
#include "ride/Manager.h"
#include "world/WorldFigures.h"

namespace ls {
namespace {

// Written to the store before the first scene, as the garage's level choice would.
const app::OptionRegistration modeOption({"mode",
                                          {"race", "demolition", "city"},
                                          "race, demolition or city for the next ride"});

// Read by the ride scenes, which then put an autopilot on the bike.
const app::OptionRegistration botOption({.name = "bot",
                                         .help = "let an autopilot ride",
                                         .flag = true});

const app::StartHook writeMode([](const app::Config& cfg, World&) {
    if (cfg.option("mode") == "race")
        keys::chooseMode(keys::Race_Gameplay);
    else if (cfg.option("mode") == "demolition")
        keys::chooseMode(keys::Demolishion_Gameplay);
    else if (cfg.option("mode") == "city" ||
             (cfg.option("mode").empty() && cfg.scene == "A_MainMap"))
        keys::chooseMode(keys::City_Gameplay);  // the city map is only ever ridden as City
});

const app::SummaryHook rideFigures([](nlohmann::json& s) {
    const Manager::RunFigures& f = Manager::run;
    s["distance_km"] = std::max(f.furthestKm, Manager::distance);
    s["score"] = std::max(f.bestScore, Manager::scorePoints);
    s["rides"] = f.rides;
    s["crashes"] = f.crashes;
    s["continues"] = f.continues;
    s["restarts"] = f.restarts;
    s["milestones"] = f.milestones;
    s["wrecks"] = WorldFigures::wrecks;
    s["demolition_wrecks"] = f.wrecks;
    s["demolition_end_screens"] = f.demolitionEnds;
    s["cool_driver_bonuses"] = f.coolDrivers;
    s["coins"] = f.coins;
    s["jump_bonuses"] = f.jumps;
    s["origin_shifts"] = WorldFigures::origin_shifts;
    s["vehicles_spawned"] = WorldFigures::vehicles_spawned;
    s["pieces_spawned"] = WorldFigures::pieces_spawned;
    s["live_objects_max"] = WorldFigures::live_objects_max;
});

}  // namespace
}  // namespace ls
