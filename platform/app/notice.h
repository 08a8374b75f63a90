// The save notice of a windowed run: a banner along the top of the screen while the session's
// changes are not being saved, and for a few seconds when another copy of the game shares the
// data folder. The app installs it at start-up in a window; tests call install() themselves.
#pragma once
#include <string>

#include "platform/scene.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace ls::app {

class SaveNotice : public Behaviour {
public:
    // One per world, kept across scene loads.
    static SaveNotice* install(World& world);
    // What the banner says for this store status ("" hides it). pendingSeconds: how long
    // writes have waited for a lock; showShared: the shared-folder notice is still due.
    static std::string textFor(const SettingsStore::Status& s, double pendingSeconds,
                               bool showShared);
    // The text on screen now; "" when hidden.
    std::string shown() const;

    void Awake() override;
    void Update() override;

private:
    Ref<GameObject> bar_;
    Ref<ui::Text> label_;
    double pendingSince_ = -1;
    double sharedUntil_ = -1;
};

}  // namespace ls::app
