/*
 * Chooses between opaque and fading at start from the piece's x, then raises alpha with elapsed
 * time and swaps the shader on a later frame. The distance check runs in both cases.
 */
#include "world/destroyBuildingsAlpha.h"

namespace ls {

void destroyBuildingsAlpha::Start() {
    if (!startPiece()) return;
    if (!renderBuilding) renderBuilding = gameObject().getComponent<MeshRenderer>();
    if (renderBuilding) material_ = renderBuilding->material();
    shader_mobile = render::findShader("Mobile/Diffuse");
    if (transform().position().x >= kOpaqueFromX) {
        alpha = 1;
        if (material_) material_->setShader(shader_mobile);
        isAlphaBuildingOnStart = true;
    } else {
        alpha = 0;
        // Keeps the material's own tint, since the fade drives only the alpha.
        if (material_) color = material_->color;
        color.a = 0;
    }
}

void destroyBuildingsAlpha::Update() {
    if (!isAlphaBuildingOnStart) {
        t += Time::deltaTime();
        // This exact test needs lerp to hold at 1 once t passes 1.
        if (alpha == 1) {
            if (material_) material_->setShader(shader_mobile);
        } else {
            alpha = lerp(0.0f, 1.0f, t);
            color.a = alpha;
            if (material_) material_->setColor("_Color", color);
        }
    }
    cleanUp();
}

}  // namespace ls
