// A whole run in this process, as `lanesplit --headless` makes it: the game's start-up, the
// build's scenes, a fresh data folder, then frames of a fixed length.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bike/BikeControl.h"
#include "platform/app.h"
#include "platform/host.h"
#include "platform/instance.h"
#include "platform/log.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "ride/Manager.h"
#include "world/WorldFigures.h"

namespace e2e {

using namespace ls;

class RideRun : public ::testing::Test {
public:
    void frame() { world_->step(1.0f / 60); }

protected:
    void TearDown() override {
        world_.reset();
        SettingsStore::close();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    // mode: "race" or "demolition". Keys may be written after this, before start().
    // lang: "en", "zh" or empty for the system's.
    void prepare(const std::string& mode, bool bot, std::uint64_t seed = 7,
                 const std::string& lang = "") {
        log::setQuiet(true);
        char tmpl[] = "/tmp/lanesplit-e2e-XXXXXX";
        dir_ = mkdtemp(tmpl);
        app::Config cfg;
        cfg.headless = true;
        if (bot) cfg.options["bot"] = "";
        cfg.options["mode"] = mode;
        cfg.storeFile = "lanesplit.db";
        cfg.seed = seed;
        cfg.dataDir = dir_;
        cfg.options["sdk"] = "grant";
        cfg.options["lang"] = lang;
        host::reset();
        resetClassState();
        world_ = std::make_unique<World>();
        app::prepare(cfg, *world_);
    }
    void start() {
        world_->loadSceneNow("Desert");
        frame();
    }
    void run(float seconds) {
        double end = world_->time().time + seconds;
        while (world_->time().time < end - 1e-6) frame();
    }
    World& w() { return *world_; }
    BikeControl* bike() const { return BikeControl::Instance.get(); }
    bool shown(const char* name) const {
        GameObject* o = world_->findIncludingInactive(name);
        return o && o->activeInHierarchy();
    }

private:
    std::unique_ptr<World> world_;
    std::string dir_;
};

}  // namespace e2e
