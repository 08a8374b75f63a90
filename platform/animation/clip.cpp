/*
 * Turns keyed clips into poses: a sample finds the two keys around a moment and mixes them bone by
 * bone. Keys need not name the same bones, so a gap is filled from the nearest key that does name
 * one. Sampling relies on keys in time order, which addState ensures by sorting before it stores a
 * clip.
 */
#include <algorithm>

#include "platform/animation.h"

namespace ls {

BoneKey boneKey(Vec3 eulerDegrees) {
    return BoneKey{euler(eulerDegrees), false, kZero};
}
BoneKey boneKey(Vec3 eulerDegrees, Vec3 localPosition) {
    return BoneKey{euler(eulerDegrees), true, localPosition};
}

AnimationClip AnimationClip::still(AnimationPose pose) {
    AnimationClip c;
    c.keys.push_back({0, std::move(pose)});
    return c;
}

float AnimationClip::length() const {
    return keys.empty() ? 0 : keys.back().time;
}

namespace {

// A position held by just one side is taken whole at any weight, since the other side's value is
// only a placeholder and would pull the bone toward it.
BoneKey mix(const BoneKey& a, const BoneKey& b, float w) {
    BoneKey out;
    out.rotation = slerp(a.rotation, b.rotation, w);
    if (a.hasPosition && b.hasPosition) {
        out.hasPosition = true;
        out.position = lerp(a.position, b.position, w);
    } else if (a.hasPosition || b.hasPosition) {
        out.hasPosition = true;
        out.position = a.hasPosition ? a.position : b.position;
    }
    return out;
}

// The nearest key at or before index i that names the bone, else the nearest after it.
const BoneKey* nearest(const std::vector<AnimationClip::Key>& keys, std::size_t i,
                       const std::string& bone) {
    for (std::size_t k = i + 1; k-- > 0;)
        if (auto it = keys[k].pose.find(bone); it != keys[k].pose.end()) return &it->second;
    for (std::size_t k = i + 1; k < keys.size(); ++k)
        if (auto it = keys[k].pose.find(bone); it != keys[k].pose.end()) return &it->second;
    return nullptr;
}

}  // namespace

AnimationPose AnimationClip::sample(float seconds) const {
    assert(!keys.empty() && "a clip needs at least one key");
    if (keys.size() == 1) return keys.front().pose;
    float len = length();
    // With keys at 0, 0.5 and 1 in a looping clip, 1.25 s wraps to 0.25, so i stays 0 and w
    // becomes 0.5.
    float t = loop && len > 0 ? repeat(seconds, len) : clamp(seconds, keys.front().time, len);
    std::size_t i = 0;
    while (i + 2 < keys.size() && keys[i + 1].time <= t) ++i;
    const Key& k0 = keys[i];
    const Key& k1 = keys[i + 1];
    float span = k1.time - k0.time;
    // Two keys at one time have no span to divide by; the later one wins.
    float w = span > 0 ? clamp01((t - k0.time) / span) : 1.0f;

    AnimationPose out;
    for (const Key* k : {&k0, &k1})
        for (auto& [bone, _] : k->pose) {
            if (out.count(bone)) continue;
            // Neither lookup can be null: the bone came from one of these two keys, and nearest
            // searches the whole list.
            const BoneKey* a = nearest(keys, i, bone);
            const BoneKey* b = nearest(keys, i + 1, bone);
            out[bone] = mix(*a, *b, w);
        }
    return out;
}

void AnimatorController::addState(const std::string& name, AnimationClip clip) {
    assert(!clip.keys.empty());
    std::stable_sort(clip.keys.begin(), clip.keys.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    states[name] = std::move(clip);
    if (defaultState.empty()) defaultState = name;
}

}  // namespace ls
