// The Race milestones: where they fire, what they pay (through Manager's AddPoints_*), what
// they say and what they unlock.
#pragma once
#include <array>

#include "ride/Manager.h"

namespace ls::ride {

struct Milestone {
    int hundredths;  // the rounded distance that fires it, in hundredths of a km
    void (Manager::*addPoints)();
    const char* english;
    const char* chinese;    // the 1 km notice has no Chinese text of its own
    const char* rewardKey;  // stored once the reward is granted
    void (Manager::*unlock)();
};

inline constexpr std::array<Milestone, 7> kMilestones = {{
    {100, &Manager::AddPoints_1KM, "1KM!\n+5 POINTS", "1KM!\n+5 POINTS", "UnlockedWheelie",
     &Manager::Unlock_Wheelie},
    {200, &Manager::AddPoints_2KM, "2KM!\n+10 POINTS", "2KM!\n+10 分数", "UnlockedHandbrake",
     &Manager::Unlock_Handbrake},
    {500, &Manager::AddPoints_5KM, "5KM!\n+25 POINTS", "5KM!\n+25 分数", "Skin_Trucker_Unlocked",
     &Manager::Unlock_Trucker},
    {1000, &Manager::AddPoints_10KM, "10KM!\n+50 POINTS", "10KM!\n+50 分数", "Skin_Robber_Unlocked",
     &Manager::Unlock_Robber},
    {1500, &Manager::AddPoints_15KM, "15KM!\n+75 POINTS", "15KM!\n+75 分数",
     "Skin_Prostitute_Unlocked", &Manager::Unlock_Chick},
    {2000, &Manager::AddPoints_20KM, "20KM!\n+100 POINTS", "20KM!\n+100 分数", "Skin_Emo_Unlocked",
     &Manager::Unlock_Emo},
    {5000, &Manager::AddPoints_50KM, "50KM!\n+500 POINTS", "50KM!\n+500 分数",
     "Skin_Firefighter_Unlocked", &Manager::Unlock_Firefigher},
}};

}  // namespace ls::ride
