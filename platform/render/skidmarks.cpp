// Skid marks: the wheel emitters record segments; this turns them into ground strips, rebuilt
// only when an emitter has laid something new. (Until the wheel backend is in the build there
// are no emitters to read.)
#include "platform/render/internal.h"
#include "platform/wheel.h"

namespace ls {
namespace render::detail {
std::vector<SkidMarks*>& skidMarks() {
    static std::vector<SkidMarks*> v;
    return v;
}
}  // namespace render::detail

SkidMarks::~SkidMarks() { render::detail::delist(render::detail::skidMarks(), this); }
void SkidMarks::OnEnable() { render::detail::enlist(render::detail::skidMarks(), this); }
void SkidMarks::OnDisable() { render::detail::delist(render::detail::skidMarks(), this); }

void SkidMarks::LateUpdate() {
#if __has_include("platform/physics/wheel.cpp")
    auto emitters = gameObject().world().findObjectsOfType<SkidMarkEmitter>(true);
    std::uint64_t seen = emitters.size();
    for (auto* e : emitters) seen = seen * 1000003u + e->segmentsLaid();
    if (seen == seen_) return;
    seen_ = seen;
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
#endif
}

}  // namespace ls
