// The windowed face of the desktop stand-in SDK: alerts show as a short toast near the bottom
// of the screen, and a rewarded video as a dimmed full-screen "advert" with a countdown and a
// close button. Watching the countdown to its end grants the reward; closing early refuses it.
//
// Rules of use:
// - install() makes one overlay per world, on top of every other canvas and kept across scene
//   loads, and registers it as the stand-in's toast and video presenters. The app does this at
//   start-up when it runs in a window; tests call it themselves.
// - Both run on real time (the game is usually paused behind the advert) and leave the time
//   scale as they found it.
// - A second video asked for while one is playing joins it: the playing one answers every
//   waiting request when it ends, and its countdown does not restart. A new toast replaces the
//   one shown and starts its time afresh.
// - Destroying the overlay (the world ending) refuses a video still playing.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {

class StandInAdOverlay : public Behaviour {
public:
    static constexpr float kVideoSeconds = 5.0f;
    static constexpr float kToastSeconds = 2.5f;
    static constexpr int kSortingOrder = 30000;

    static StandInAdOverlay* install(World& world);

    void showToast(const std::string& text);
    // done(watchedToTheEnd) is called once, on a later frame or on close.
    void playVideo(std::function<void(bool)> done);
    // What the close button does.
    void closeVideo();

    bool videoShowing() const;
    bool toastShowing() const;
    // Whole seconds left, as the countdown shows them.
    int secondsLeft() const;
    ui::Button* closeButton() const { return close_.get(); }
    const std::string& toastText() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void buildVideo(GameObject& canvas);
    void buildToast(GameObject& canvas);
    void finishVideo(bool watched);
    double now() const;

    Ref<GameObject> video_, toast_;
    Ref<ui::Text> countdown_, toastLabel_;
    Ref<ui::Image> progress_, pulse_, toastPanel_;
    Ref<ui::Button> close_;
    std::vector<std::function<void(bool)>> waiting_;
    double videoEnd_ = 0, toastEnd_ = 0;
};

}  // namespace ls
