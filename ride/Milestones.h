// The Race milestones: where they fire, what they pay, what they say and what they unlock.
#pragma once
#include <array>

namespace ls::ride {

struct Milestone {
    int hundredths;  // the rounded distance that fires it, in hundredths of a km
    int points;
    const char* english;
    const char* chinese;    // the 1 km notice has no Chinese text of its own
    const char* rewardKey;  // stored once the reward is granted
};

inline constexpr std::array<Milestone, 7> kMilestones = {{
    {100, 5, "1KM!\n+5 POINTS", "1KM!\n+5 POINTS", "UnlockedWheelie"},
    {200, 10, "2KM!\n+10 POINTS", "2KM!\n+10 分数", "UnlockedHandbrake"},
    {500, 25, "5KM!\n+25 POINTS", "5KM!\n+25 分数", "Skin_Trucker_Unlocked"},
    {1000, 50, "10KM!\n+50 POINTS", "10KM!\n+50 分数", "Skin_Robber_Unlocked"},
    {1500, 75, "15KM!\n+75 POINTS", "15KM!\n+75 分数", "Skin_Prostitute_Unlocked"},
    {2000, 100, "20KM!\n+100 POINTS", "20KM!\n+100 分数", "Skin_Emo_Unlocked"},
    {5000, 500, "50KM!\n+500 POINTS", "50KM!\n+500 分数", "Skin_Firefighter_Unlocked"},
}};

}  // namespace ls::ride
