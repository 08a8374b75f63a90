// Two games in one process: each world has its own engine, and nothing of one (bodies, the
// store, input, random draws, layers, the app's summary) shows in the other, whichever is
// current when the other steps.
#include "platform/engine.h"

#include <gtest/gtest.h>

#include "platform/app.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/store.h"

using namespace ls;

namespace {

// Reads, in its own world's frames, what game code would read through the free functions.
struct Reader : Behaviour {
    std::vector<int> stored;
    std::vector<bool> spaceHeld;
    void Update() override {
        stored.push_back(SettingsStore::getInt("laps"));
        spaceHeld.push_back(input::getKey(input::Key::Space));
    }
};

struct Game {
    explicit Game(float groundTop) : world(engine) {
        input::install(world);
        SettingsStore::openInMemory();
        if (groundTop > -100) {
            GameObject* g = world.create("ground");
            g->transform().setPosition({0, groundTop - 0.5f, 0});
            g->addComponent<BoxCollider>(BoxDef{.size = {50, 1, 50}});
        }
        box = world.create("box");
        box->transform().setPosition({0, 3, 0});
        box->addComponent<BoxCollider>();
        box->addComponent<Rigidbody>();
        reader = world.create("reader")->addComponent<Reader>();
    }
    Engine engine;  // first: it outlives its world
    World world;
    GameObject* box;
    Reader* reader;
};

TEST(TwoWorlds, EachStepsOnItsOwnEngineWithoutSharingState) {
    {
        Game a(0);      // a ground under its box
        Game b(-1000);  // none: its box falls on, unless it met a's ground
        EXPECT_NE(&a.world.engine(), &b.world.engine());
        EXPECT_EQ(&World::current(), &b.world);  // the newest is current

        a.world.makeCurrent();
        SettingsStore::setInt("laps", 1);
        input::simulateKey(input::Key::Space, true);
        Random::seed(7);
        Layers::define(9, "Water of a");
        app::summary()["who"] = "a";
        b.world.makeCurrent();
        SettingsStore::setInt("laps", 2);
        Random::seed(7);
        app::summary()["who"] = "b";

        // Interleaved: b current while a steps and the other way round.
        std::vector<int> drawsA, drawsB;
        for (int i = 0; i < 120; ++i) {
            b.world.makeCurrent();
            a.world.step(1.0f / 60);
            a.world.makeCurrent();
            b.world.step(1.0f / 60);
            a.world.makeCurrent();
            drawsA.push_back(Random::range(0, 1000000));
            b.world.makeCurrent();
            drawsB.push_back(Random::range(0, 1000000));
        }

        EXPECT_NEAR(a.box->transform().position().y, 0.5f, 0.05f);
        EXPECT_LT(b.box->transform().position().y, -10.0f);
        ASSERT_TRUE(physics::of(a.world) && physics::of(b.world));
        EXPECT_NE(physics::of(a.world), physics::of(b.world));
        EXPECT_EQ(physics::of(a.world)->bodyCount(), 1u);
        EXPECT_EQ(physics::of(b.world)->bodyCount(), 1u);
        EXPECT_EQ(physics::of(a.world)->colliderCount(), 2u);
        EXPECT_EQ(physics::of(b.world)->colliderCount(), 1u);

        // Each world's behaviours read their own store and keys while it steps.
        ASSERT_EQ(a.reader->stored.size(), 120u);
        ASSERT_EQ(b.reader->stored.size(), 120u);
        EXPECT_EQ(a.reader->stored.back(), 1);
        EXPECT_EQ(b.reader->stored.back(), 2);
        EXPECT_TRUE(a.reader->spaceHeld.back());
        EXPECT_FALSE(b.reader->spaceHeld.back());

        // One generator each: the same seed gives both the same draws, however interleaved.
        EXPECT_EQ(drawsA, drawsB);

        a.world.makeCurrent();
        EXPECT_EQ(Layers::layerToName(9), "Water of a");
        EXPECT_EQ(app::summary()["who"], "a");
        EXPECT_EQ(SettingsStore::getInt("laps"), 1);
        b.world.makeCurrent();
        EXPECT_EQ(Layers::layerToName(9), "");
        EXPECT_EQ(app::summary()["who"], "b");
        EXPECT_EQ(SettingsStore::getInt("laps"), 2);
        EXPECT_FALSE(input::getKey(input::Key::Space));
    }
    // Both gone: the process's own engine is current again, untouched by either.
    EXPECT_FALSE(World::exists());
    EXPECT_EQ(&Engine::current(), &Engine::processDefault());
    EXPECT_FALSE(SettingsStore::hasKey("laps"));
}

TEST(TwoWorlds, AWorldOnItsOwnUsesTheCurrentEngineAndGivesItBackWhenItGoes) {
    Engine mine;
    {
        Engine::Scope use(mine);
        {
            World w;
            EXPECT_EQ(&w.engine(), &mine);
            SettingsStore::openInMemory();
            SettingsStore::setInt("k", 5);
        }
        EXPECT_EQ(&Engine::current(), &mine);
        EXPECT_EQ(SettingsStore::getInt("k"), 5);
    }
    EXPECT_EQ(&Engine::current(), &Engine::processDefault());
    EXPECT_EQ(SettingsStore::getInt("k"), 0);
}

// Worlds and their engines going in another order than they came: what was current before the
// first world is current after the last, never an engine already gone.
TEST(TwoWorlds, WorldsGoingOutOfOrderLeaveNoEngineGoneCurrent) {
    auto first = std::make_unique<Engine>();
    auto second = std::make_unique<Engine>();
    auto a = std::make_unique<World>(*first);
    auto b = std::make_unique<World>(*second);
    a.reset();
    EXPECT_EQ(&World::current(), b.get());
    EXPECT_EQ(&Engine::current(), second.get());
    first.reset();
    b.reset();
    EXPECT_FALSE(World::exists());
    EXPECT_EQ(&Engine::current(), &Engine::processDefault());
    second.reset();
}

}  // namespace
