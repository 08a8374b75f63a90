#include "content/city/CityHud.h"

#include <cstdio>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/render.h"
#include "traffic/CityFigures.h"
#include "traffic/trainCAM.h"
#include "world/WorldFigures.h"

namespace content::city {

using namespace ls;

void CityHud::Start() {
    rode = true;
    fogWas_ = RenderSettings::fog;
}

void CityHud::OnDestroy() {
    if (mapOn_) RenderSettings::fog = fogWas_;
}

void CityHud::Update() {
    if (BikeControl* b = BikeControl::Instance.get()) {
        distanceKm += double(b->speed) * Time::deltaTime() / 3600.0;
        if (b->crash && !wasCrashed_) ++crashes;
        wasCrashed_ = b->crash;
    }
    if (input::getKeyDown(input::Key::M) && camera && Time::timeScale() > 0) {
        if (mapCam && mapCam->activeSelf())
            camera->MapCam_Off();
        else
            camera->MapCam();
    }
    if (input::getKeyDown(input::Key::T) && train && train->isTrainOn) train->Train_Off();

    bool mapNow = mapCam && mapCam->activeSelf();
    if (mapNow != mapOn_) {
        mapOn_ = mapNow;
        if (mapOn_) fogWas_ = RenderSettings::fog;
        RenderSettings::fog = mapOn_ ? false : fogWas_;
        if (mapLegend) mapLegend->setActive(mapOn_);
        if (gameGUI && Time::timeScale() > 0) gameGUI->setActive(!mapOn_);
    }

    int metres = int(distanceKm * 100);
    if (figures && (metres != shownMetres_ || CityFigures::chases_busted != shownBusted_ ||
                    CityFigures::trains_passed != shownTrains_)) {
        shownMetres_ = metres;
        shownBusted_ = CityFigures::chases_busted;
        shownTrains_ = CityFigures::trains_passed;
        char line[128];
        std::snprintf(line, sizeof line, "%.2f KM   BUSTED %lld   TRAINS %lld", distanceKm,
                      static_cast<long long>(shownBusted_), static_cast<long long>(shownTrains_));
        figures->text = line;
    }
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
    };
});
}  // namespace

}  // namespace content::city
