// The ghost of a Race: a translucent bike that rides the recorded positions of the best Race
// (or of a friend's exported ride, --ghost FILE) beside the player, and the distance between
// the two at the top of the screen ("+0.12 KM": the player is ahead).
//
// Rules of use:
// - spawn() after a Race scene has loaded; it adds nothing when the stored int "ghostOff" is 1,
//   when there is no ride to race or when the ride is not a Race.
// - The ghost has no collider or body: it cannot touch the ride, and the ride plays exactly as
//   it would without it. It is drawn with the transparent objects, after the scene.
#pragma once
#include <string>
#include <vector>

#include "platform/instance.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "replay/Recording.h"

namespace ls::replay {

class Ghost : public Behaviour {
public:
    static inline std::string friendFile;  // --ghost
    static inline InstanceSlot<Ghost> Instance;

    static Ghost* spawn(World& w);

    std::vector<Sample> samples;
    double startTime = 0;
    int shiftsAtStart = 0;
    Ref<ui::Text> label;
    Ref<GameObject> body;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // The ghost's sample at t seconds into the ride, between the two recorded around it.
    Sample at(double t) const;
    // "+0.12 KM" / "-0.30 KM": the player's distance minus the ghost's.
    static std::string gapText(double playerKm, double ghostKm);

private:
    std::size_t cursor_ = 0;
};

}  // namespace ls::replay
