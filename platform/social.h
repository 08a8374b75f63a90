// The social service: sign-in, leaderboards and achievements.
//
// Rules of use:
// - Every answer (sign-in, report results) arrives asynchronously on the main thread: in the
//   late frame of the world current when the request was made, or from social::pump(). Never
//   inside the call that asked.
// - Reports while signed out are refused (done(false)); callers check signedIn() first.
// - The desktop backend reaches no network, logs each call and records every report for tests.
//   It keeps each leaderboard's best accepted score and each achievement's highest accepted
//   progress in the store (platform/store.h), so they survive a restart; the two screens are
//   drawn by the game through the presenter it registers. Each run starts signed out; sign-in
//   succeeds unless a test says otherwise.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ls::social {

using Done = std::function<void(bool ok)>;

bool signedIn();
// Asks the player to sign in (or signs in silently where the service remembers them).
void signIn(Done done);
void reportScore(const std::string& leaderboardId, std::int64_t score, Done done = {});
// percent in [0, 100]; 100 unlocks.
void reportProgress(const std::string& achievementId, double percent, Done done = {});
void showLeaderboards();
void showAchievements();

// Kept results: the best score reported to a leaderboard (-1 when none), an achievement's
// progress in percent (0 when none).
std::int64_t bestScore(const std::string& leaderboardId);
double achievementProgress(const std::string& achievementId);

// Who draws the leaderboard and achievement screens (the game's own screens); none: the calls
// are only logged.
enum class Screen { Leaderboards, Achievements };
void setScreenPresenter(std::function<void(Screen)> presenter);

// Runs answers that are due; returns how many ran.
int pump();

// --- desktop backend, for tests and the stand-in service
struct Report {
    enum class Kind { SignIn, Score, Progress, ShowLeaderboards, ShowAchievements };
    Kind kind;
    std::string id;         // leaderboard or achievement id; empty otherwise
    double value = 0;       // score or percent
    bool accepted = false;  // signed in when it was made (for SignIn: the answer given)
};
const std::vector<Report>& reports();
// What the next sign-ins answer (true by default).
void setSignInAnswer(bool ok);
// Signed out, nothing recorded or pending, sign-in answering true.
void reset();

}  // namespace ls::social
