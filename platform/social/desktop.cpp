// Desktop stand-in for the phone's games service: state in memory, every call logged and
// recorded, answers held back to a later frame as the real service's would be.
#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/social.h"
#include "platform/store.h"

namespace ls::social {

namespace {

// Plays the games service in memory: a request is judged by the sign-in state at the time of the
// call, logged and recorded, and its answer is queued. The queue runs in the late frame of a world
// that has this system, or when pump() is called directly. Flags, reports and queue share the
// current engine's State, while best results go to SettingsStore.
class SocialSystem final : public EngineSystem {
public:
    void lateFrame(float) override { pump(); }
};

// A run's games service.
struct State : Engine::Context {
    SocialSystem system;
    bool signedIn = false;
    bool answer = true;
    std::vector<Report> reports;
    std::vector<std::function<void()>> due;
    std::function<void(Screen)> presenter;
};

// Store keys of the kept results; no game key starts with "social.".
std::string scoreKey(const std::string& id) {
    // Separate prefixes keep a leaderboard and an achievement with the same id apart; on one
    // shared key each write would replace the other's value and kind.
    return "social.score." + id;
}
std::string progressKey(const std::string& id) {
    return "social.progress." + id;
}

State& S() {
    return Engine::current().context<State>();
}

void later(std::function<void()> fn) {
    // The system joins a world on the first request made there; with no world, the answer stays
    // queued until something pumps.
    if (World::exists() && !World::current().system<SocialSystem>())
        World::current().addSystem(&S().system);
    S().due.push_back(std::move(fn));
}

void answer(const Done& done, bool ok) {
    if (done) later([done, ok] { done(ok); });
}

void record(Report::Kind kind, const std::string& id, double value, bool accepted) {
    S().reports.push_back({kind, id, value, accepted});
}

}  // namespace

bool signedIn() {
    return S().signedIn;
}

void signIn(Done done) {
    // The answer is fixed here, but a first sign-in sets signedIn only when the queued function
    // runs, so a report made before the next pump is still refused.
    bool ok = S().signedIn || S().answer;
    log::info(std::string("social: sign-in ") + (ok ? "granted" : "refused"));
    record(Report::Kind::SignIn, "", 0, ok);
    later([ok, done] {
        if (ok) S().signedIn = true;
        if (done) done(ok);
    });
}

void reportScore(const std::string& leaderboardId, std::int64_t score, Done done) {
    bool ok = S().signedIn;
    log::info("social: score " + std::to_string(score) + " to " + leaderboardId +
              (ok ? "" : " refused (signed out)"));
    record(Report::Kind::Score, leaderboardId, double(score), ok);
    // bestScore() gives -1 for none, so a first score of 0 is kept (0 > -1) and a negative one is
    // not. It is stored as text because the store's ints have 32 bits.
    if (ok && score > bestScore(leaderboardId))
        SettingsStore::setString(scoreKey(leaderboardId), std::to_string(score));
    answer(done, ok);
}

void reportProgress(const std::string& achievementId, double percent, Done done) {
    bool ok = S().signedIn && !std::isnan(percent);
    // NaN is tested first because std::clamp would pass it through: it is recorded as 0 and
    // refused, while 130 becomes 100.
    double p = std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 100.0);
    log::info("social: achievement " + achievementId + " at " + std::to_string(p) + "%" +
              (ok ? "" : " refused"));
    record(Report::Kind::Progress, achievementId, p, ok);
    if (ok && p > achievementProgress(achievementId))
        SettingsStore::setFloat(progressKey(achievementId), float(p));
    answer(done, ok);
}

void showLeaderboards() {
    log::info("social: leaderboards screen");
    record(Report::Kind::ShowLeaderboards, "", 0, S().signedIn);
    if (S().presenter) S().presenter(Screen::Leaderboards);
}

void showAchievements() {
    log::info("social: achievements screen");
    record(Report::Kind::ShowAchievements, "", 0, S().signedIn);
    if (S().presenter) S().presenter(Screen::Achievements);
}

std::int64_t bestScore(const std::string& leaderboardId) {
    std::string v = SettingsStore::getString(scoreKey(leaderboardId));
    if (v.empty()) return -1;
    try {
        return std::stoll(v);
    } catch (...) {
        log::warn("social: unreadable kept score of " + leaderboardId);
        return -1;
    }
}

double achievementProgress(const std::string& achievementId) {
    return SettingsStore::getFloat(progressKey(achievementId));
}

void setScreenPresenter(std::function<void(Screen)> presenter) {
    S().presenter = std::move(presenter);
}

int pump() {
    // Moving the batch out lets an answer call later() without invalidating this loop.
    auto now = std::move(S().due);
    S().due.clear();
    for (auto& fn : now) fn();  // an answer may ask again: that waits for the next pump
    return int(now.size());
}

const std::vector<Report>& reports() {
    return S().reports;
}

void setSignInAnswer(bool ok) {
    S().answer = ok;
}

// Pending answers are dropped without being called, and the presenter has to be registered again;
// scores and progress in the store stay.
void reset() {
    auto& s = S();
    s.signedIn = false;
    s.answer = true;
    s.reports.clear();
    s.due.clear();
    s.presenter = nullptr;
}

}  // namespace ls::social
