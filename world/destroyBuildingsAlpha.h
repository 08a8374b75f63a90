// Clean-up of a streamed building that fades in: like destroyBuildings, and a building that
// starts far ahead (x below -295) goes from transparent to opaque over 1 s, then takes the
// opaque shader. Fades slot 0 of renderBuilding (its own material copy); the template gives
// that slot a transparent shader.
#pragma once
#include "platform/render.h"
#include "world/StreamedPiece.h"

namespace ls {

class destroyBuildingsAlpha : public StreamedPiece {
public:
    const Shader* shader_mobile = nullptr;
    float alpha = 0;
    float t = 0;
    Ref<MeshRenderer> renderBuilding;  // null: the object's own renderer
    Color color{1, 1, 1, 0};
    bool isAlphaBuildingOnStart = false;

    // Buildings starting at or above this x are opaque at once.
    static constexpr float kOpaqueFromX = -295;

    void Start() override;
    void Update() override;

private:
    MaterialRef material_;
};

}  // namespace ls
