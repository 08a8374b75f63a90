// Shaders by name, materials and their properties, scene-wide render and quality settings.
#include <algorithm>
#include <set>

#include "platform/log.h"
#include "platform/render/internal.h"

namespace ls {
namespace render {
namespace {

// Programs the backend builds; the index is Shader::program.
enum Program { kLit = 0, kUnlit = 1, kParticle = 2, kSky = 3 };

// Built on first use, not at start-up, so materials made while other statics are still being
// initialised (RenderSettings::skybox below is one) already find their shader. The vector is const
// and never resized, so pointers handed out by findShader stay valid while the program runs.
const std::vector<Shader>& shaders() {
    static const std::vector<Shader> s = {
        {"Mobile/Diffuse", false, true, 2000, kLit},
        {"Transparent/Diffuse", true, true, 3000, kLit},
        {"Unlit/Color", false, false, 2000, kUnlit},
        {"Unlit/Texture", false, false, 2000, kUnlit},
        {"Unlit/Transparent", true, false, 3000, kUnlit},
        {"Particles/Additive", true, false, 3100, kParticle},
        {"Particles/Alpha", true, false, 3100, kParticle},
        {"Skybox/Procedural", false, false, 1000, kSky},
    };
    return s;
}

}  // namespace

const Shader* findShader(const std::string& name) {
    for (auto& s : shaders())
        if (s.name == name) return &s;
    // Remembers the names already complained about, so a wrong name looked up every frame is
    // logged once. The lookup still returns null each time.
    static std::set<std::string> reported;
    if (reported.insert(name).second) log::warn("render: no shader named '" + name + "'");
    return nullptr;
}

}  // namespace render

Material::Material(const Shader* s, Color c) : color(c) {
    // A null shader becomes Mobile/Diffuse, so a material starts out with a shader to draw with
    // even when its name was unknown.
    shader = s ? s : render::findShader("Mobile/Diffuse");
}

MaterialRef Material::make(Color c, const std::string& shaderName) {
    auto m = std::make_shared<Material>(render::findShader(shaderName), c);
    // The name is the one asked for, even when the lookup failed and the constructor fell back to
    // Mobile/Diffuse.
    m->name = shaderName;
    return m;
}

MaterialRef Material::clone() const {
    auto m = std::make_shared<Material>(*this);
    // The copy constructor brings owner_ along with the properties, so it is cleared here: the
    // copy does not start out with the original's owner.
    m->owner_ = nullptr;
    return m;
}

void Material::setShader(const Shader* s) {
    // Null is ignored and the present shader stays, so passing on a failed findShader cannot leave
    // the material without one.
    if (s) shader = s;
}

void Material::setFloat(const std::string& prop, float v) {
    floats_[prop] = v;
}

float Material::getFloat(const std::string& prop) const {
    // A value that was set wins, then the procedural sky's defaults, then 0. The defaults are not
    // stored, so hasFloat("_Exposure") stays false on a new sky material although getFloat gives
    // 1.1.
    if (auto it = floats_.find(prop); it != floats_.end()) return it->second;
    if (shader && shader->name == "Skybox/Procedural") {
        if (prop == "_AtmosphereThickness") return 1.0f;
        if (prop == "_SunSize") return 0.04f;
        if (prop == "_Exposure") return 1.1f;
    }
    return 0.0f;
}

bool Material::hasFloat(const std::string& prop) const {
    return floats_.count(prop) > 0;
}

void Material::setColor(const std::string& prop, Color c) {
    // "_Color" lives in the color field rather than in the map, so code that writes the field
    // directly and code that goes by name see the same value.
    if (prop == "_Color")
        color = c;
    else
        colors_[prop] = c;
}

Color Material::getColor(const std::string& prop) const {
    if (prop == "_Color") return color;
    if (auto it = colors_.find(prop); it != colors_.end()) return it->second;
    if (shader && shader->name == "Skybox/Procedural") {
        if (prop == "_SkyTint") return {0.5f, 0.5f, 0.5f, 1};
        if (prop == "_GroundColor") return {0.62f, 0.5f, 0.38f, 1};
    }
    // White is neutral when multiplied in, unlike the 0 that an unset float gives.
    return {1, 1, 1, 1};
}

void Material::setTextureOffset(const std::string& prop, Vec2 offset) {
    // Only the main texture has an offset; other property names are ignored here and read back as
    // (0, 0).
    if (prop == "_MainTex") mainTextureOffset = offset;
}

Vec2 Material::getTextureOffset(const std::string& prop) const {
    return prop == "_MainTex" ? mainTextureOffset : Vec2{0, 0};
}

// --- render settings: a warm afternoon haze unless the scene says otherwise
Color RenderSettings::ambientLight{0.45f, 0.42f, 0.4f, 1};
bool RenderSettings::fog = true;
FogMode RenderSettings::fogMode = FogMode::Linear;
Color RenderSettings::fogColor{0.86f, 0.78f, 0.66f, 1};
float RenderSettings::fogStartDistance = 60;
float RenderSettings::fogEndDistance = 320;
float RenderSettings::fogDensity = 0.01f;
MaterialRef RenderSettings::skybox = Material::make({1, 1, 1, 1}, "Skybox/Procedural");

void RenderSettings::reset() {
    // Repeats the initial values above, so a default changed in one place must change in both. The
    // sky is a new material, which keeps edits made to the old one from carrying over.
    ambientLight = {0.45f, 0.42f, 0.4f, 1};
    fog = true;
    fogMode = FogMode::Linear;
    fogColor = {0.86f, 0.78f, 0.66f, 1};
    fogStartDistance = 60;
    fogEndDistance = 320;
    fogDensity = 0.01f;
    skybox = Material::make({1, 1, 1, 1}, "Skybox/Procedural");
}

// --- quality
namespace {
int gQuality = 1;
// Set by setLevel and not cleared here; from then on applySuggestedQuality leaves the level alone.
bool gQualityChosen = false;
}  // namespace

void QualitySettings::setLevel(int level, bool) {
    // An out-of-range level is clamped and logged, so -1 gives level 0. It still counts as a
    // choice, and the second argument is ignored.
    int l = std::clamp(level, 0, count() - 1);
    if (l != level) log::warn("render: quality level " + std::to_string(level) + " clamped");
    gQuality = l;
    gQualityChosen = true;
}
int QualitySettings::suggestedLevel() {
    // Level 2 needs a GPU that is not a software rasteriser; headless runs and software renderers
    // get 1. Level 0 is never suggested, only chosen.
    return render::hasGpu() && !render::softwareRenderer() ? 2 : 1;
}
namespace render::detail {
void applySuggestedQuality() {
    if (!gQualityChosen) gQuality = QualitySettings::suggestedLevel();
}
}  // namespace render::detail
int QualitySettings::level() {
    return gQuality;
}
const char* QualitySettings::name(int level) {
    static const char* names[] = {"Fastest", "Simple", "Good"};
    return names[std::clamp(level, 0, 2)];
}
int QualitySettings::msaaSamples() {
    return gQuality >= 2 ? 4 : 0;
}
float QualitySettings::farMeshScale() {
    return gQuality >= 2 ? 0.5f : 1.0f;
}
float QualitySettings::drawDistanceScale() {
    return gQuality >= 2 ? 1.0f : gQuality == 1 ? 0.8f : 0.6f;
}
bool QualitySettings::softShadows() {
    return gQuality >= 2;
}
float QualitySettings::particleScale() {
    return gQuality >= 2 ? 1.0f : gQuality == 1 ? 0.6f : 0.35f;
}

}  // namespace ls
