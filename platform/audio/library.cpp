// The named clips: known by length on first use, synthesized when a device wants them, and
// kept for the whole run.
#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "platform/audio/backend.h"
#include "platform/log.h"
#include "platform/synth.h"

namespace ls {

namespace synth {

std::vector<AudioClipRef> deferAll(const std::vector<Recipe>& recipes) {
    std::vector<AudioClipRef> out;
    for (const Recipe& r : recipes)
        out.push_back(std::make_shared<AudioClip>(r.name, kRate,
                                                  std::size_t(std::max(1L, samplesOf(r.seconds))),
                                                  [r] { return r()->samples(); }));
    return out;
}

void makeAll(const std::vector<AudioClipRef>& clips) {
    // Longest first (the music is as long as the rest together), then whatever is next.
    std::vector<std::size_t> order(clips.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return clips[a]->sampleCount() > clips[b]->sampleCount();
    });
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t k; (k = next++) < order.size();) clips[order[k]]->samples();
    };
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < n; ++i) helpers.emplace_back(work);
    work();
    for (auto& t : helpers) t.join();
}

}  // namespace synth

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      rate_(sampleRate),
      count_(samples.size()),
      samples_(std::move(samples)) {
    std::call_once(made_, [] {});  // made already
}

AudioClip::AudioClip(std::string name, int sampleRate, std::size_t sampleCount,
                     std::function<std::vector<std::int16_t>()> make)
    : name_(std::move(name)), rate_(sampleRate), count_(sampleCount), make_(std::move(make)) {}

const std::vector<std::int16_t>& AudioClip::samples() const {
    std::call_once(made_, [this] {
        samples_ = make_();
        make_ = nullptr;
        assert(samples_.size() == count_ && "a clip made later than its length was told");
    });
    return samples_;
}

namespace audio {

namespace {

// Only lengths up front: a run without a device never needs the samples, and one with a
// device makes them all at once when it opens (makeAllSamples). Recipes come from content,
// registered before main; once the samples are being made the list is closed.
struct Library {
    std::vector<std::string> names;
    std::vector<AudioClipRef> all;
    std::map<std::string, AudioClipRef> clips;
    std::atomic<bool> closed{false};
};

Library& library() {
    static Library lib;
    return lib;
}

// Joined at exit, so the process never ends with the helper still writing samples.
struct WarmUp {
    std::thread thread;
    ~WarmUp() {
        if (thread.joinable()) thread.join();
    }
};

void put16(std::FILE* f, std::uint16_t v) {
    unsigned char b[2] = {static_cast<unsigned char>(v & 0xff), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
void put32(std::FILE* f, std::uint32_t v) {
    put16(f, std::uint16_t(v & 0xffff));
    put16(f, std::uint16_t(v >> 16));
}

}  // namespace

bool registerClip(synth::Recipe recipe) {
    Library& lib = library();
    std::string name = recipe.name ? recipe.name : "";
    if (name.empty() || lib.clips.count(name)) {
        log::warn("audio: a sound named \"" + name + "\" cannot be registered twice or unnamed");
        return false;
    }
    assert(!lib.closed && "register sounds before the audio library starts making them");
    if (lib.closed) return false;
    AudioClipRef c = synth::deferAll({std::move(recipe)}).front();
    lib.names.push_back(name);
    lib.all.push_back(c);
    lib.clips[name] = std::move(c);
    return true;
}

AudioClipRef clip(const std::string& name) {
    const auto& lib = library();
    auto it = lib.clips.find(name);
    if (it == lib.clips.end()) {
        log::warn("audio: no sound named \"" + name + "\"");
        return nullptr;
    }
    return it->second;
}

void makeAllSamples() {
    library().closed = true;
    synth::makeAll(library().all);
}

void warmUp() {
    static WarmUp w;
    static std::once_flag once;
    std::call_once(once, [] { w.thread = std::thread(makeAllSamples); });
}

const std::vector<std::string>& clipNames() {
    return library().names;
}

bool writeWav(const AudioClip& c, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        log::warn("audio: cannot write " + path);
        return false;
    }
    auto bytes = std::uint32_t(c.sampleCount() * 2);
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, 1);  // mono
    put32(f, std::uint32_t(c.sampleRate()));
    put32(f, std::uint32_t(c.sampleRate() * 2));
    put16(f, 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, bytes);
    for (std::int16_t s : c.samples()) put16(f, std::uint16_t(s));
    bool ok = std::ferror(f) == 0;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) log::warn("audio: failed writing " + path);
    return ok;
}

}  // namespace audio
}  // namespace ls
