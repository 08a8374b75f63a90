/*
 * Each frame adds to the ride's figures, sets the steering assist's street heading, handles the
 * map and train keys, and then brings fog, riding display and legend into line with the map
 * camera. Whether the map is up is read back from mapCam after the keys, so a map opened or closed
 * by a screen button is handled the same way. The figures are static and add up over rides; the
 * summary hook writes them out once a ride has started.
 */
#include "content/city/CityHud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "bike/DesktopControls.h"
#include "frontend/Bindings.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "services/LanguageManager.h"
#include "traffic/CityFigures.h"
#include "traffic/trainCAM.h"
#include "world/WorldFigures.h"

namespace content::city {

using namespace ls;

void CityHud::Start() {
    rode = true;
    if (!keys) keys = world().findObjectOfType<DesktopControls>();
    fogWas_ = RenderSettings::fog;
}

void CityHud::OnDestroy() {
    // Fog is a global render setting that outlives this object, so a ride that ends in the map
    // view has to put it back.
    if (mapOn_) RenderSettings::fog = fogWas_;
}

void CityHud::Update() {
    if (BikeControl* b = BikeControl::Instance.get()) {
        // Speed counts as km/h: 72 held for 10 seconds adds 72 * 10 / 3600 = 0.2 km.
        distanceKm += double(b->speed) * Time::deltaTime() / 3600.0;
        bikeSpeedMax = std::max(bikeSpeedMax, double(b->speed));
        bikeSpeedLimit = std::max(bikeSpeedLimit, double(b->bikeSetting.LimitForwardSpeed));
        // Counts only the frame in which crash turns true; a bike lying crashed for many frames is
        // one crash.
        if (b->crash && !wasCrashed_) {
            ++crashes;
            bindings::rumbleEvent(true);
        }
        wasCrashed_ = b->crash;
    }
    // Every moving body, twice a second: whatever runs away shows in the summary.
    if ((sinceBodies_ += Time::deltaTime()) >= 0.5f) {
        sinceBodies_ = 0;
        for (Rigidbody* rb : world().findObjectsOfType<Rigidbody>())
            if (!rb->isKinematic())
                bodySpeedMax = std::max(bodySpeedMax, double(length(rb->velocity())) * 2.7);
    }
    streetHeading();
    // A time scale of zero, as in a paused ride, leaves the map key without effect.
    if (input::actionDown(bindings::kMap) && camera && Time::timeScale() > 0) {
        if (mapCam && mapCam->activeSelf()) {
            camera->MapCam_Off();
        } else {
            if (train && train->isTrainOn) train->Train_Off();
            camera->MapCam();
        }
    }
    if (input::actionDown(bindings::kTrain) && train && train->isTrainOn) train->Train_Off();

    // A train view that starts while the map is up takes over from it, as the map does from
    // the train view.
    bool trainOn = train && train->isTrainOn;
    // Acts only on the frame the train view begins, or the map could never be opened from within
    // it.
    if (trainOn && !trainWas_ && camera && mapCam && mapCam->activeSelf()) {
        camera->MapCam_Off();
        if (train->CamMoto) train->CamMoto->setActive(false);
    }
    trainWas_ = trainOn;

    bool mapNow = mapCam && mapCam->activeSelf();
    bool paused = pausePanel && pausePanel->activeSelf();
    if (mapNow != mapOn_) {
        mapOn_ = mapNow;
        // Taken afresh at each opening, so a fog change made during the ride is what comes back.
        if (mapOn_) fogWas_ = RenderSettings::fog;
        RenderSettings::fog = mapOn_ ? false : fogWas_;
        if (gameGUI && !paused) gameGUI->setActive(!mapOn_);
    }
    // The pause panel stands alone; resumed in the map view, the riding display stays away.
    if (mapLegend && mapLegend->activeSelf() != (mapOn_ && !paused))
        mapLegend->setActive(mapOn_ && !paused);
    if (mapOn_ && !paused && gameGUI && gameGUI->activeSelf()) gameGUI->setActive(false);

    // Steps of ten metres, matching the two decimals shown: 1.237 km gives 123. The text is
    // rebuilt only when a figure moves, and the initial -1 forces the first one.
    int metres = int(distanceKm * 100);
    if (figures && (metres != shownMetres_ || CityFigures::chases_busted != shownBusted_ ||
                    CityFigures::trains_passed != shownTrains_)) {
        shownMetres_ = metres;
        shownBusted_ = CityFigures::chases_busted;
        shownTrains_ = CityFigures::trains_passed;
        char line[128];
        bool zh = LanguageManager::mLanguage == Language::Chinese;
        std::snprintf(
            line, sizeof line,
            zh ? "%.2f 公里   抓到 %lld   火车 %lld" : "%.2f KM   BUSTED %lld   TRAINS %lld",
            distanceKm, static_cast<long long>(shownBusted_), static_cast<long long>(shownTrains_));
        figures->text = line;
    }
}

void CityHud::streetHeading() {
    DesktopControls* k = keys.get();
    BikeControl* b = BikeControl::Instance.get();
    if (!k || !b) return;
    if (input::getAxisRaw("Horizontal") != 0) {
        k->roadYaw = -1;
        return;
    }
    float yaw = b->transform().eulerAngles().y;
    // Nearest quarter turn, kept within 0 to 360: 350 rounds to 360 and wraps to 0, and -80 rounds
    // to -90 and becomes 270.
    float street = std::fmod(std::round(yaw / 90) * 90 + 360, 360.0f);
    // A yaw of 350 is 10 degrees off street 0 and snaps to it; 300 is 30 off street 270, beyond
    // kSnapDeg, and gets -1, meaning no street.
    k->roadYaw = std::abs(deltaAngle(street, yaw)) < kSnapDeg ? street : -1;
}

namespace {
const app::SummaryHook cityFigures([](nlohmann::json& s) {
    if (!CityHud::rode) return;
    s["city"] = {
        {"distance_km", CityHud::distanceKm},
        {"chases_busted", CityFigures::chases_busted},
        {"trains_passed", CityFigures::trains_passed},
        {"crashes", CityHud::crashes},
        {"train_views", CityFigures::train_views},
        {"lifts", CityFigures::lifts},
        {"first_train_view_at", CityFigures::first_train_view_at},
        {"first_busted_at", CityFigures::first_busted_at},
        {"map_view_at", CityFigures::map_view_at},
        {"paused_at", CityFigures::paused_at},
        {"live_objects_max", WorldFigures::live_objects_max},
        {"bike_speed_max", CityHud::bikeSpeedMax},
        {"bike_speed_limit", CityHud::bikeSpeedLimit},
        {"body_speed_max", CityHud::bodySpeedMax},
    };
});
}  // namespace

}  // namespace content::city
