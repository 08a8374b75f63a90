// Skid marks: the wheel emitters record segments; this turns them into ground strips, rebuilt
// only when an emitter has laid something new.
#include "platform/render/internal.h"
#include "platform/wheel.h"

namespace ls {
namespace render::detail {
std::vector<SkidMarks*>& skidMarks() {
    static std::vector<SkidMarks*> v;
    return v;
}
}  // namespace render::detail

SkidMarks::~SkidMarks() {
    render::detail::delist(render::detail::skidMarks(), this);
}
void SkidMarks::OnEnable() {
    render::detail::enlist(render::detail::skidMarks(), this);
}
void SkidMarks::OnDisable() {
    render::detail::delist(render::detail::skidMarks(), this);
}

void SkidMarks::LateUpdate() {
    auto emitters = gameObject().world().findObjectsOfType<SkidMarkEmitter>(true);
    std::uint64_t seen = emitters.size();
    for (auto* e : emitters) seen = seen * 1000003u + e->segmentsLaid();
    // The emitters count what they lay but not a clear(); a refresh now and then shows that too.
    if (seen == seen_ && ++sinceRefresh_ < 30) return;
    seen_ = seen;
    sinceRefresh_ = 0;
    verts_.clear();
    cols_.clear();
    drawn_ = 0;
    float half = width * 0.5f;
    for (auto* e : emitters)
        for (const SkidSegment& s : e->skidSegments()) {
            Vec3 d = s.to - s.from;
            Vec3 side = cross(kUp, d);
            float l = length(side);
            if (l < 1e-5f) continue;
            side *= half / l;
            Vec3 lift{0, this->lift, 0};
            Vec3 a = s.from - side + lift, b = s.from + side + lift;
            Vec3 c = s.to + side + lift, dd = s.to - side + lift;
            Color col = color;
            col.a *= clamp01(s.intensity);
            for (Vec3 p : {a, b, c, a, c, dd}) {
                verts_.push_back(p);
                cols_.push_back(col);
            }
            ++drawn_;
        }
}

}  // namespace ls
