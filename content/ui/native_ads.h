// The layouts of the two native advert views: the large panel and the icon advert, each on a
// canvas of its own above the game's screens (below the stand-in SDK's overlay), kept across
// scene loads. The app builds them once at start-up; tests call buildNativeAdViews().
#pragma once
#include "platform/scene.h"
#include "services/ADCanvasIconInfo.h"
#include "services/ADCanvasInfo.h"

namespace content {

struct NativeAdViews {
    ls::ADCanvasInfo* large = nullptr;
    ls::ADCanvasIconInfo* icon = nullptr;
};

// Builds both views hidden, every member wired and every button hooked to its operation.
NativeAdViews buildNativeAdViews(ls::World& world);

inline constexpr int kNativeAdSortingOrder = 20000;

}  // namespace content
