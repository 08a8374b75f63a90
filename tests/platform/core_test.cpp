/*
 * Steps a World frame by frame and checks when behaviours, sequences, invokes, messages, scene
 * loads and hierarchy changes take effect. Small probe behaviours write what happens to them into
 * a log, and the tests compare that log as a whole or by entry, so the order of callbacks is part
 * of what is checked. Frame times are picked to land clearly on one side of a deadline, or on
 * exactly one fixed step of 0.02 s. The logs at file scope outlive each World, so a test that
 * reads one clears it first, and a test that pauses sets the time scale back to 1 before going on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/scene.h"

using namespace ls;

namespace {

// Shared by all Recorders of all worlds. Tests also clear it midway, so that the next comparison
// covers just the step in between.
std::vector<std::string> journal;

// Logs each callback as "tag.Callback". The tag comes in through addComponent's arguments and is
// already set when Awake runs, as the expected "a.Awake" shows.
struct Recorder : Behaviour {
    std::string tag;
    bool spawnOnce = false;
    explicit Recorder(std::string t) : tag(std::move(t)) {}
    void Awake() override { journal.push_back(tag + ".Awake"); }
    void OnEnable() override { journal.push_back(tag + ".OnEnable"); }
    void Start() override { journal.push_back(tag + ".Start"); }
    void FixedUpdate() override { journal.push_back(tag + ".Fixed"); }
    void Update() override {
        journal.push_back(tag + ".Update");
        if (spawnOnce) {
            // Lowered before the new object is made, so later Updates don't create another one.
            spawnOnce = false;
            auto* o = world().create("late");
            o->addComponent<Recorder>("b");
        }
    }
    void OnDisable() override { journal.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }
};

// Picks the entries that begin with the prefix, in journal order. rfind with position 0 can match
// at the very start only, so a prefix found further inside an entry doesn't count.
std::vector<std::string> framesOf(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& j : journal)
        if (j.rfind(prefix, 0) == 0) out.push_back(j);
    return out;
}

}  // namespace

TEST(Lifecycle, OrderAcrossObjectsCreatedMidFrame) {
    journal.clear();
    World w;
    auto* a = w.create("first")->addComponent<Recorder>("a");
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    journal.clear();
    w.step(0.02f);  // frame 1: Start, one fixed step, Update
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a.Fixed", "a.Update"}));
    journal.clear();
    a->spawnOnce = true;
    w.step(0.02f);  // frame 2: "a" creates "b" during Update: b wakes at once, starts next frame
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Fixed", "a.Update", "b.Awake", "b.OnEnable"}));
    journal.clear();
    w.step(0.02f);
    // Phases run across objects, not object by object: the pending Start comes before the fixed
    // step, then both FixedUpdates, then both Updates, with "a" ahead of the later "b".
    EXPECT_EQ(journal,
              (std::vector<std::string>{"b.Start", "a.Fixed", "b.Fixed", "a.Update", "b.Update"}));
}

TEST(Lifecycle, NoFixedStepsWhilePausedAndInactiveObjectsGetNoUpdates) {
    journal.clear();
    World w;
    auto* o = w.create("x");
    o->addComponent<Recorder>("a");
    w.step(0.02f);
    Time::setTimeScale(0);
    journal.clear();
    // At scale 0 game time gains nothing, so no fixed step falls due, yet each of the ten frames
    // still calls Update.
    for (int i = 0; i < 10; ++i) w.step(0.02f);
    EXPECT_TRUE(framesOf("a.Fixed").empty());
    EXPECT_EQ(framesOf("a.Update").size(), 10u);
    Time::setTimeScale(1);
    o->setActive(false);
    // Clearing after setActive(false) drops the OnDisable entry, so an empty journal below means
    // the step itself called nothing.
    journal.clear();
    w.step(0.02f);
    EXPECT_TRUE(journal.empty());
    o->setActive(true);
    // Awake and Start belong to the first activation; switching the object back on repeats
    // OnEnable alone.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.OnEnable"}));
}

TEST(Lifecycle, TemplateCopiesAreNamedCloneAndAwakeAfterTheirBuild) {
    journal.clear();
    World w;
    auto tmpl = makeTemplate("Car", [](GameObject& root) {
        root.tag = "Car";
        root.addComponent<Recorder>("car");
        // A child added after the component: Awake must still see the whole copy.
        root.world().create("Wheel", &root.transform());
    });
    GameObject* c = w.instantiate(tmpl, {1, 2, 3}, euler(0, 90, 0));
    EXPECT_EQ(c->name, "Car(Clone)");
    EXPECT_EQ(c->tag, "Car");
    EXPECT_TRUE(approx(c->transform().position(), {1, 2, 3}));
    ASSERT_NE(c->transform().find("Wheel"), nullptr);
    // A single pair of entries: the build for this copy woke one component, and making the
    // template logged nothing.
    EXPECT_EQ(journal, (std::vector<std::string>{"car.Awake", "car.OnEnable"}));
}

TEST(Destroy, DeferredToEndOfFrameAndDelayedInGameTime) {
    journal.clear();
    World w;
    auto* a = w.create("a");
    a->addComponent<Recorder>("a");
    auto* child = w.create("child", &a->transform());
    // The handles turn false once their objects are gone. The raw pointers can't tell, so they
    // must not be used after the step below.
    Ref<GameObject> ra(a), rc(child);
    w.destroy(a);
    EXPECT_TRUE(ra);  // still there until the frame ends
    w.step(0.02f);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc);  // children go with their parent
    EXPECT_EQ(w.find("a"), nullptr);

    auto* b = w.create("b");
    Ref<GameObject> rb(b);
    w.destroy(b, 1.0f);
    w.run(0.9f, 0.02f);
    EXPECT_TRUE(rb);
    Time::setTimeScale(0);  // paused: the delay stands still
    // 200 frames of 0.02 s make 4 s of real time, far more than the 0.1 s of delay still left.
    for (int i = 0; i < 200; ++i) w.step(0.02f);
    EXPECT_TRUE(rb);
    Time::setTimeScale(1);
    // Brings game time since the call to about 1.1 s, past the 1.0 s delay with room for rounding.
    w.run(0.2f, 0.02f);
    EXPECT_FALSE(rb);
}

namespace {
struct Seq : Behaviour {
    // Not owned: the vector must be alive whenever one of the sequences runs.
    std::vector<std::string>* out;
    explicit Seq(std::vector<std::string>* o) : out(o) {}
    Sequence game() {
        out->push_back("game.begin");
        co_await wait::seconds(0.5f);
        out->push_back("game.end");
    }
    Sequence real() {
        out->push_back("real.begin");
        co_await wait::realSeconds(0.5f);
        out->push_back("real.end");
    }
    Sequence inner() {
        co_await wait::nextFrame();
        out->push_back("inner");
    }
    Sequence outer() {
        // Awaiting a sequence runs it to its end and then goes on here in the same frame, which is
        // why one step logs both "inner" and "outer".
        co_await inner();
        out->push_back("outer");
        co_await wait::nextFixedStep();
        out->push_back("fixed");
    }
};
bool has(const std::vector<std::string>& v, const char* s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}
}  // namespace

TEST(Sequences, GameWaitsStandStillWhilePausedRealWaitsProceed) {
    World w;
    std::vector<std::string> out;
    auto* s = w.create("s")->addComponent<Seq>(&out);
    Time::setTimeScale(0);
    s->startSequence(s->game());
    s->startSequence(s->real());
    // startSequence runs the body up to its first wait before it returns, even while the game is
    // paused.
    EXPECT_EQ(out, (std::vector<std::string>{"game.begin", "real.begin"}));
    // One second of real time: enough for the 0.5 s real wait, while the game wait has not
    // advanced at all.
    for (int i = 0; i < 60; ++i) w.step(1.0f / 60);
    EXPECT_TRUE(has(out, "real.end"));
    EXPECT_FALSE(has(out, "game.end"));
    Time::setTimeScale(1);
    // 0.45 s falls short of the 0.5 s wait; the next 0.1 s makes 0.55 s and passes it.
    w.run(0.45f);
    EXPECT_FALSE(has(out, "game.end"));
    w.run(0.1f);
    EXPECT_TRUE(has(out, "game.end"));
}

TEST(Sequences, NestedSequencesAndFixedStepWaits) {
    World w;
    std::vector<std::string> out;
    auto* s = w.create("s")->addComponent<Seq>(&out);
    s->startSequence(s->outer());
    // outer has entered inner, which waits for the next frame before it logs anything.
    EXPECT_TRUE(out.empty());
    w.step(0.01f);  // half a fixed step: no fixed step yet
    EXPECT_EQ(out, (std::vector<std::string>{"inner", "outer"}));
    // The two halves add up to 0.02 s, so a fixed step falls due and the waiting sequence resumes.
    w.step(0.01f);
    EXPECT_EQ(out, (std::vector<std::string>{"inner", "outer", "fixed"}));
}

TEST(Sequences, NeverResumeAfterOwnerDestroyedOrStopped) {
    World w;
    std::vector<std::string> out;
    auto* s = w.create("s")->addComponent<Seq>(&out);
    s->startSequence(s->game());
    w.destroy(&s->gameObject());
    w.run(2.0f);
    EXPECT_FALSE(has(out, "game.end"));

    auto* t = w.create("t")->addComponent<Seq>(&out);
    out.clear();
    t->startSequence(t->game());
    t->stopAllSequences();
    w.run(1.0f);
    // "game.begin" was logged inside startSequence, before the stop; the full second that follows
    // would have covered the 0.5 s wait.
    EXPECT_EQ(out, (std::vector<std::string>{"game.begin"}));

    // Deactivating the object stops its sequences too.
    t->startSequence(t->game());
    // Off and on again with no frame between: reactivating doesn't bring the stopped sequence
    // back.
    t->gameObject().setActive(false);
    t->gameObject().setActive(true);
    w.run(1.0f);
    EXPECT_FALSE(has(out, "game.end"));
}

namespace {
// Sequences that log to globals only and count their live frames: once stopAllSequences
// returns inside one of them, the rest of that step must still run in a live frame.
std::vector<std::string> gSeqLog;
// A multiset, because several live frames may carry the same name.
std::multiset<std::string> gLiveFrames;
// Kept as a local of a sequence, it lives in the coroutine frame. Its destructor therefore runs
// when the frame is destroyed, whether the body finished or was cancelled at a wait.
struct FrameProbe {
    std::string name;
    explicit FrameProbe(std::string n) : name(std::move(n)) { gLiveFrames.insert(name); }
    // Erasing by iterator removes one entry; erasing by name would remove all frames of that name
    // at once.
    ~FrameProbe() { gLiveFrames.erase(gLiveFrames.find(name)); }
};
struct Stopper : Behaviour {
    // The name is taken by value so that it is stored in the frame; a reference to the caller's
    // temporary would dangle after the first wait.
    Sequence ticker(std::string name) {
        FrameProbe probe(name);
        for (;;) {
            gSeqLog.push_back(name);
            co_await wait::nextFrame();
        }
    }
    // With frames = 0 the loop is skipped and the stop happens inside startSequence; with 2 it
    // happens when the second wait ends.
    Sequence stopAfter(int frames) {
        FrameProbe probe("stopper");
        for (int i = 0; i < frames; ++i) co_await wait::nextFrame();
        gSeqLog.push_back("stop");
        stopAllSequences();
        gSeqLog.push_back(gLiveFrames.count("stopper") ? "own frame alive" : "own frame freed");
        startSequence(ticker("fresh"));  // a sequence started afterwards runs as usual
        // The sequence is already cancelled, so this wait must not return. If it did, the next
        // entry would break the check that the rest of the log is "fresh".
        co_await wait::nextFrame();
        gSeqLog.push_back("stopper resumed");
    }
};
}  // namespace

// Stopping every sequence from inside one: in its first step (while startSequence runs it)
// and in a later one (while the frame resumes it, with one sequence due before it in that
// frame and one after).
TEST(Sequences, StopAllFromInsideASequenceCancelsEveryOneAndItselfSafely) {
    for (int stopAt : {0, 2}) {
        gSeqLog.clear();
        {
            World w;
            auto* b = w.create("stopper")->addComponent<Stopper>();
            b->startSequence(b->ticker("before"));
            b->startSequence(b->stopAfter(stopAt));
            // With stopAt 0 the stop has already happened here, so a sequence started now would
            // rightly survive and spoil the expected log.
            if (stopAt > 0) b->startSequence(b->ticker("after"));
            for (int i = 0; i < 6; ++i) w.step(1.0f / 60);
            auto stop = std::find(gSeqLog.begin(), gSeqLog.end(), "stop");
            // Must end the test on failure, as stop + 1 below is invalid when nothing was found.
            ASSERT_NE(stop, gSeqLog.end()) << "stop at " << stopAt;
            std::vector<std::string> tail(stop + 1, gSeqLog.end());
            // "fresh" logs once when started and again in later frames. With stopAt 2, frames 3 to
            // 6 add four more, so the tail is comfortably longer than this and the loop below has
            // something to check.
            ASSERT_GE(tail.size(), 4u) << "stop at " << stopAt;
            EXPECT_EQ(tail[0], "own frame alive") << "stop at " << stopAt;
            // Nothing stopped resumes, neither later in that frame nor afterwards.
            for (std::size_t i = 1; i < tail.size(); ++i)
                EXPECT_EQ(tail[i], "fresh") << "stop at " << stopAt << ", entry " << i;
            EXPECT_EQ(b->runningSequences(), 1u);
            // The stopped frames are gone by now; only the fresh one lives.
            EXPECT_EQ(gLiveFrames, (std::multiset<std::string>{"fresh"})) << "stop at " << stopAt;
        }
        // Ending the world destroys the last frame as well. The second round relies on this, since
        // the set is never cleared by hand.
        EXPECT_TRUE(gLiveFrames.empty());
    }
}

TEST(Invokes, DelayedAndRepeatingCallsWithCancel) {
    World w;
    int once = 0, rep = 0;
    auto* b = w.create("b")->addComponent<Behaviour>();
    b->defineMethod("Once", [&] { ++once; });
    b->defineMethod("Rep", [&] { ++rep; });
    b->invoke("Once", 0.5f);
    b->invokeRepeating("Rep", 0.1f, 0.2f);  // 0.1, 0.3, 0.5, 0.7, 0.9
    w.run(1.0f, 0.01f);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(rep, 5);
    // The next call would be due at 1.1 s, so the second run would raise the count if the cancel
    // failed.
    b->cancelInvoke("Rep");
    w.run(1.0f, 0.01f);
    EXPECT_EQ(rep, 5);
    // "Once" has fired and "Rep" is cancelled, so nothing is pending.
    EXPECT_FALSE(b->isInvoking());
}

TEST(Messages, BroadcastReachesActiveDescendantsOnly) {
    World w;
    int hits = 0;
    auto* root = w.create("root");
    auto* a = w.create("a", &root->transform());
    auto* off = w.create("off", &root->transform());
    for (auto* o : {root, a, off})
        o->addComponent<Behaviour>()->defineMethod("Reset", [&] { ++hits; });
    off->setActive(false);
    root->broadcastMessage("Reset");
    // root and a are hit; off is inactive and skipped. The sendMessage that follows adds a alone,
    // giving 3.
    EXPECT_EQ(hits, 2);
    a->sendMessage("Reset");
    EXPECT_EQ(hits, 3);
}

TEST(Scenes, LoadsKeepOnlySurvivingObjectsAndFireLoadedEvent) {
    journal.clear();
    World w;
    w.registerScene("One", 0, [](World& wd) { wd.create("one")->addComponent<Recorder>("one"); });
    w.registerScene("Two", 1, [](World& wd) { wd.create("two"); });
    w.loadSceneNow("One");
    auto* keeper = w.create("keeper");
    auto* kid = w.create("kid", &keeper->transform());
    w.dontDestroyOnLoad(kid);  // keeps its whole root
    std::vector<std::string> loaded;
    // Registered after "One" was loaded, so the list holds just the load of "Two".
    w.onSceneLoaded([&](const SceneInfo& s) { loaded.push_back(s.name); });
    w.loadScene(1);
    EXPECT_NE(w.find("one"), nullptr);  // the load waits for the end of the frame
    w.step(0.02f);
    EXPECT_EQ(w.find("one"), nullptr);
    EXPECT_NE(w.find("two"), nullptr);
    EXPECT_NE(w.find("keeper"), nullptr);
    EXPECT_NE(w.find("kid"), nullptr);
    EXPECT_EQ(w.activeScene().name, "Two");
    EXPECT_EQ(w.activeScene().buildIndex, 1);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Two"}));
    EXPECT_TRUE(has(journal, "one.OnDestroy"));

    auto op = w.loadSceneAsync("One");
    // The asynchronous load takes two frames here: still pending after the first, finished after
    // the second.
    w.step(0.02f);
    EXPECT_FALSE(op->isDone);
    w.step(0.02f);
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(w.find("one"), nullptr);
    // The load completes at the end of the step, so no game time has passed since.
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.0f, 1e-6f);
}

TEST(Scenes, FindSkipsInactiveObjectsAndTypeQueriesCanIncludeThem) {
    World w;
    auto* a = w.create("a");
    a->addComponent<Recorder>("x");
    auto* b = w.create("b");
    b->addComponent<Recorder>("y");
    b->setActive(false);
    EXPECT_EQ(w.find("b"), nullptr);
    EXPECT_EQ(w.findIncludingInactive("b"), b);
    EXPECT_EQ(w.findObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(w.findObjectsOfType<Recorder>(true).size(), 2u);
}

TEST(Transforms, HierarchyWorldAndLocalPoses) {
    World w;
    auto* p = w.create("p");
    p->transform().setPosition({10, 0, 0});
    p->transform().setEulerAngles({0, 90, 0});
    auto* c = w.create("c", &p->transform());
    c->transform().setLocalPosition({0, 0, 1});  // one unit ahead of a parent facing +x
    // A yaw of 90 degrees turns the local (0, 0, 1) into (1, 0, 0); added to the parent's (10, 0,
    // 0), that gives 11.
    EXPECT_TRUE(approx(c->transform().position(), {11, 0, 0}));
    // Passing true keeps the world pose: the child stays at x = 11 instead of having its local (0,
    // 0, 1) read as a world position.
    c->transform().setParent(nullptr, true);
    EXPECT_TRUE(approx(c->transform().position(), {11, 0, 0}));
    EXPECT_EQ(p->transform().find("c"), nullptr);
    auto v = p->transform().version();
    p->transform().translate({0, 0, 1});  // self space: along its forward (+x)
    EXPECT_GT(p->transform().version(), v);
    EXPECT_TRUE(approx(p->transform().position(), {11, 0, 0}));
}

TEST(Scenes, TypeQueriesFollowEveryChangeOfTheScene) {
    World w;
    auto count = [&](bool all = false) { return w.findObjectsOfType<Recorder>(all).size(); };
    auto* a = w.create("a");
    EXPECT_EQ(count(), 0u);
    // Looks before the component exists, so that the lookup after addComponent would expose a
    // stale miss.
    EXPECT_EQ(a->getComponent<Recorder>(), nullptr);
    auto* ra = a->addComponent<Recorder>("a");
    EXPECT_EQ(count(), 1u);
    EXPECT_EQ(a->getComponent<Recorder>(), ra);  // a remembered miss does not outlive a change
    auto* parent = w.create("parent");
    auto* b = w.create("b");
    b->addComponent<Recorder>("b");
    EXPECT_EQ(count(), 2u);
    parent->setActive(false);
    EXPECT_EQ(count(), 2u);
    b->transform().setParent(&parent->transform());  // now under a hidden parent
    // b is active itself but inherits the parent's hidden state, so only a's Recorder counts until
    // the parent is shown again.
    EXPECT_EQ(count(), 1u);
    EXPECT_EQ(count(true), 2u);
    ra->setEnabled(false);
    // A disabled component is left out just like a hidden one: ra is off and b is still under the
    // hidden parent.
    EXPECT_EQ(count(), 0u);
    parent->setActive(true);
    EXPECT_EQ(count(), 1u);
    w.destroy(b);
    w.step(0.02f);
    // What remains is ra, still disabled, hence the query that includes such components.
    EXPECT_EQ(count(true), 1u);
    // Destroys the component, not its object, so a can still be asked for it after the step.
    w.destroy(ra);
    w.step(0.02f);
    EXPECT_EQ(a->getComponent<Recorder>(), nullptr);
}
