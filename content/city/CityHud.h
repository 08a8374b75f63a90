// The city ride's display and keys: the figures line (distance, chases busted, trains passed),
// the map view's legend and its clear air (no haze over the whole map; the riding display
// makes way for it), and the keyboard's
// M (map view on and off; the map view and the train view each end the other) and T (out of the
// train view). It also keeps the ride's figures for the run summary.
//
// The streets run along x and z, so the keyboard's steering assist gets a street to come back
// to: while a steering key is held the bike turns freely, and once it is released within
// kSnapDeg of a street's direction the assist brings the bike straight along that street (a
// short press changes lane, a long one turns into a cross street); further off, the heading
// is held as it was left.
#pragma once
#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {
class BikeCamera;
class DesktopControls;
class trainCAM;
}  // namespace ls

namespace content::city {

class CityHud : public ls::Behaviour {
public:
    ls::Ref<ls::ui::Text> figures;
    ls::Ref<ls::GameObject> mapCam, mapLegend;
    ls::Ref<ls::GameObject> gameGUI;     // put away while the map is up
    ls::Ref<ls::GameObject> pausePanel;  // the legend makes way for it
    ls::Ref<ls::BikeCamera> camera;
    ls::Ref<ls::trainCAM> train;
    ls::Ref<ls::DesktopControls> keys;  // found at Start when not set
    static constexpr float kSnapDeg = 25;

    // Over every city ride of the run.
    static inline double distanceKm = 0;
    static inline int crashes = 0;
    static inline bool rode = false;
    // Game speed units: the ridden bike's fastest and its governor's limit; the fastest of any
    // moving body, sampled twice a second.
    static inline double bikeSpeedMax = 0, bikeSpeedLimit = 0, bodySpeedMax = 0;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void streetHeading();
    bool mapOn_ = false, fogWas_ = true, wasCrashed_ = false, trainWas_ = false;
    float sinceBodies_ = 0;
    int shownMetres_ = -1;
    std::int64_t shownBusted_ = -1, shownTrains_ = -1;
};

}  // namespace content::city
