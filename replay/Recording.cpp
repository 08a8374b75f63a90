/*
 * Packs a Recording into one checksummed string of bytes and unpacks it again. encode builds the
 * payload with Out and then puts a header with its size and checksum in front; decode checks that
 * header before it reads the payload with In. The two must handle the same fields in the same
 * order and widths, since nothing in the payload names a field. Frames are stored as runs and
 * samples as differences, so decode rebuilds both by running totals. A change of layout needs a
 * new kFormat, the only sign by which decode can tell it.
 */
#include "replay/Recording.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace ls::replay {
namespace {

constexpr char kMagic[6] = {'L', 'S', 'R', 'I', 'D', 'E'};
// Far beyond any real ride (a week at 1000 frames a second is 6e8): a count above it is damage.
constexpr std::uint64_t kMaxCount = 1ull << 30;

std::uint32_t crc32(const std::string& s) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) {
        c ^= b;
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when the bit shifted out was 1.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

struct Out {
    std::string b;
    void u8(std::uint8_t v) { b.push_back(char(v)); }
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
    // Zero still takes one byte, as the loop runs before it tests.
    void var(std::uint64_t v) {
        do {
            std::uint8_t byte = v & 0x7f;
            v >>= 7;
            if (v) byte |= 0x80;
            u8(byte);
        } while (v);
    }
    // Folds the sign into the lowest bit so small negatives stay short: 0, -1, 1, -2 become 0, 1,
    // 2, 3.
    void svar(std::int64_t v) { var((std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63)); }
    template <class T>
    void raw(T v) {
        b.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void str(const std::string& s) {
        var(s.size());
        b += s;
    }
};

// Reads what Out writes. A failed read clears ok and nothing sets it again, so a caller may read
// on and test once; the values it gets after that mean nothing. It refers to the string, which
// must outlive it.
struct In {
    const std::string& b;
    std::size_t at = 0;
    bool ok = true;
    std::uint8_t u8() {
        if (at >= b.size()) return fail(), 0;
        return std::uint8_t(b[at++]);
    }
    std::uint64_t var() {
        std::uint64_t v = 0;
        // Shifts 0 to 63 allow ten bytes, enough for 64 bits; a tenth byte that still announces
        // another is damage.
        for (int shift = 0; shift < 64 && ok; shift += 7) {
            const std::uint8_t byte = u8();
            v |= std::uint64_t(byte & 0x7f) << shift;
            if (!(byte & 0x80)) return v;
        }
        fail();
        return 0;
    }
    std::int64_t svar() {
        const std::uint64_t v = var();
        return std::int64_t(v >> 1) ^ -std::int64_t(v & 1);
    }
    // Each counted item takes at least one byte, so a count above the bytes left is refused before
    // anything is sized or looped by it: 11 items with 10 bytes left fail.
    std::uint64_t count() {
        const std::uint64_t n = var();
        if (n > kMaxCount || n > b.size() - std::min(at, b.size())) fail();
        return ok ? n : 0;
    }
    template <class T>
    T raw() {
        T v{};
        if (at + sizeof v > b.size()) return fail(), v;
        std::memcpy(&v, b.data() + at, sizeof v);
        at += sizeof v;
        return v;
    }
    std::string str() {
        const std::uint64_t n = count();
        if (!ok) return "";
        std::string s = b.substr(at, n);
        at += n;
        return s;
    }
    void fail() { ok = false; }
};

std::int64_t round64(double v) {
    return std::llround(v);
}

}  // namespace

double rankOf(const Recording& r) {
    return r.mode == "demolition" ? r.summary.score : r.summary.distanceKm;
}

std::string encode(const Recording& r) {
    Out o;
    o.str(r.version);
    o.str(r.dataId);
    o.str(r.scene);
    o.str(r.mode);
    o.str(r.bike);
    // A negative would become a huge unsigned number, so it is stored as 0.
    o.var(std::uint64_t(std::max(r.skin, 0)));
    o.var(r.seed);
    o.u8(r.bot);
    o.str(r.sdk);
    o.str(r.lang);
    o.var(std::uint64_t(std::max(r.width, 0)));
    o.var(std::uint64_t(std::max(r.height, 0)));

    o.str(r.randomState);
    o.str(r.inputState);
    const TimeState& c = r.clock;
    // Clock values go out as raw bits, since a replay must start from exactly the same numbers.
    for (double d : {c.time, c.fixedTime, c.realtime, c.levelLoadTime}) o.raw(d);
    for (float f : {c.deltaTime, c.unscaledDeltaTime, c.frameDeltaTime, c.timeScale,
                    c.fixedDeltaTime, c.maximumDeltaTime})
        o.raw(f);
    o.raw(c.fixedAccumulator);
    o.var(c.frameCount);
    o.var(c.fixedStepCount);
    o.u8(c.inFixedStep);
    o.raw(r.scoreAtStart);
    o.raw(r.demolitionScoreAtStart);

    o.var(r.keys.size());
    for (const RideStore::KeyRow& k : r.keys) {
        o.str(k.key);
        o.u8(std::uint8_t(k.kind));
        if (k.kind == 1) o.svar(k.i);
        if (k.kind == 2) o.raw(k.f);
        if (k.kind == 3) o.str(k.s);
    }

    // Frames: runs of equal time steps (bit for bit) and of equal input states.
    o.var(r.dt.size());
    std::vector<std::pair<std::uint64_t, float>> dtRuns;
    for (float d : r.dt) {
        // Compared as bits, so 0.0 and -0.0 stay apart and each step comes back exactly.
        if (!dtRuns.empty() &&
            std::bit_cast<std::uint32_t>(dtRuns.back().second) == std::bit_cast<std::uint32_t>(d))
            ++dtRuns.back().first;
        else
            dtRuns.push_back({1, d});
    }
    // A window's steps differ from frame to frame by a little: each run's float bits as the
    // difference from the run before take a byte or two less than the float.
    o.var(dtRuns.size());
    std::int64_t prevBits = 0;
    for (auto& [n, d] : dtRuns) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        o.var(n);
        // Bits that move by one, 3C888889 to 3C88888A, cost a single byte. The difference of two
        // 32-bit words can be negative, hence the signed 64-bit running value.
        o.svar(std::int64_t(bits) - prevBits);
        prevBits = bits;
    }
    // The states go before the runs so decode can check each index against them.
    o.var(r.inputStates.size());
    for (const std::string& s : r.inputStates) o.str(s);
    std::vector<std::pair<std::uint64_t, std::uint32_t>> inRuns;
    for (std::uint32_t i : r.input) {
        if (!inRuns.empty() && inRuns.back().second == i)
            ++inRuns.back().first;
        else
            inRuns.push_back({1, i});
    }
    o.var(inRuns.size());
    for (auto& [n, i] : inRuns) {
        o.var(n);
        o.var(i);
    }

    o.var(r.samples.size());
    Sample prev;
    std::int64_t pt = 0, pd = 0, ps = 0, px = 0, py = 0, pz = 0;
    for (const Sample& s : r.samples) {
        // Rounds to whole units first and takes differences of those, so rounding errors do not
        // add up over the ride; 1.234 s is 1234 and 0.5 km is 5000.
        const std::int64_t t = round64(s.t * 1000.0), d = round64(s.distanceKm * 1e4),
                           sc = round64(s.score), x = round64(s.position.x * 100.0),
                           y = round64(s.position.y * 100.0), z = round64(s.position.z * 100.0);
        o.var(std::uint64_t(std::max<std::int64_t>(t - pt, 0)));
        o.svar(d - pd);
        o.var(std::uint64_t(std::max<std::int64_t>(round64(s.speed * 10.0), 0)));
        o.svar(sc - ps);
        o.svar(x - px);
        o.svar(y - py);
        o.svar(z - pz);
        // pt follows the total decode will reach, not the raw time: after 500 ms a sample at 400
        // writes 0, and one at 600 then writes 100.
        pt = std::max(t, pt), pd = d, ps = sc, px = x, py = y, pz = z;
    }
    (void)prev;
    o.var(r.events.size());
    for (const Event& e : r.events) {
        o.u8(std::uint8_t(e.kind));
        o.var(std::uint64_t(std::max<std::int64_t>(round64(e.t * 1000.0), 0)));
        o.raw(e.distanceKm);
    }
    const Summary& s = r.summary;
    // Kept at full precision because a replay compares its distance and score with these for
    // equality.
    o.raw(s.distanceKm);
    o.raw(s.score);
    o.var(std::uint64_t(std::max(s.crashes, 0)));
    o.var(std::uint64_t(std::max(s.wrecks, 0)));
    o.var(std::uint64_t(std::max(s.closePasses, 0)));
    o.raw(s.gameSeconds);
    o.u8(s.endedByLoad);

    Out file;
    file.b.append(kMagic, sizeof kMagic);
    file.u8(kFormat);
    file.u8(0);
    file.raw(std::uint32_t(o.b.size()));
    file.raw(crc32(o.b));
    return file.b + o.b;
}

std::optional<Recording> decode(const std::string& bytes, std::string& why) {
    constexpr std::size_t kHeader = sizeof kMagic + 2 + 8;
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        why = "not a recorded ride";
        return std::nullopt;
    }
    // Tested before the checksum so that a file of another format is named as such.
    if (std::uint8_t(bytes[6]) != kFormat || bytes[7] != 0) {
        why = "a recording of format " + std::to_string(int(std::uint8_t(bytes[6]))) +
              ", this game reads format " + std::to_string(int(kFormat));
        return std::nullopt;
    }
    std::uint32_t size = 0, crc = 0;
    std::memcpy(&size, bytes.data() + 8, 4);
    std::memcpy(&crc, bytes.data() + 12, 4);
    const std::string payload = bytes.substr(kHeader);
    if (payload.size() != size || crc32(payload) != crc) {
        why = "damaged (its length or checksum does not match)";
        return std::nullopt;
    }
    In in{payload};
    Recording r;
    r.version = in.str();
    r.dataId = in.str();
    r.scene = in.str();
    r.mode = in.str();
    r.bike = in.str();
    r.skin = int(in.var());
    r.seed = in.var();
    r.bot = in.u8() != 0;
    r.sdk = in.str();
    r.lang = in.str();
    // Capped so that the cast to int stays in range.
    r.width = int(std::min<std::uint64_t>(in.var(), 1 << 16));
    r.height = int(std::min<std::uint64_t>(in.var(), 1 << 16));
    r.randomState = in.str();
    r.inputState = in.str();
    TimeState& c = r.clock;
    for (double* d : {&c.time, &c.fixedTime, &c.realtime, &c.levelLoadTime}) *d = in.raw<double>();
    for (float* f : {&c.deltaTime, &c.unscaledDeltaTime, &c.frameDeltaTime, &c.timeScale,
                     &c.fixedDeltaTime, &c.maximumDeltaTime})
        *f = in.raw<float>();
    c.fixedAccumulator = in.raw<double>();
    c.frameCount = in.var();
    c.fixedStepCount = in.var();
    c.inFixedStep = in.u8() != 0;
    r.scoreAtStart = in.raw<float>();
    r.demolitionScoreAtStart = in.raw<float>();

    const std::uint64_t keys = in.count();
    for (std::uint64_t i = 0; i < keys && in.ok; ++i) {
        RideStore::KeyRow k;
        k.key = in.str();
        k.kind = in.u8();
        if (k.kind == 1)
            k.i = in.svar();
        else if (k.kind == 2)
            k.f = in.raw<double>();
        else if (k.kind == 3)
            k.s = in.str();
        else
            in.fail();
        r.keys.push_back(std::move(k));
    }

    // Not read with count: runs pack many frames into few bytes, so the frame total may well
    // exceed the bytes left.
    const std::uint64_t frames = in.var();
    if (frames > kMaxCount) in.fail();
    const std::uint64_t dtRuns = in.count();
    std::int64_t bits = 0;
    for (std::uint64_t i = 0; i < dtRuns && in.ok; ++i) {
        const std::uint64_t n = in.var();
        bits += in.svar();
        if (bits < 0 || bits > 0xFFFFFFFFll) in.fail();
        const auto word = std::uint32_t(bits);
        float d = 0;
        std::memcpy(&d, &word, sizeof d);
        // dt never grows past frames, so the subtraction cannot wrap, while adding n to the size
        // could. Negative, infinite and NaN steps are refused as well.
        if (n > frames - r.dt.size() || !std::isfinite(d) || d < 0) in.fail();
        if (in.ok) r.dt.insert(r.dt.end(), n, d);
    }
    const std::uint64_t states = in.count();
    for (std::uint64_t i = 0; i < states && in.ok; ++i) r.inputStates.push_back(in.str());
    const std::uint64_t inRuns = in.count();
    for (std::uint64_t i = 0; i < inRuns && in.ok; ++i) {
        const std::uint64_t n = in.var(), index = in.var();
        if (n > frames - r.input.size() || index >= r.inputStates.size()) in.fail();
        if (in.ok) r.input.insert(r.input.end(), n, std::uint32_t(index));
    }
    // A replay uses one frame number for both lists, so each must cover all frames.
    if (in.ok && (r.dt.size() != frames || r.input.size() != frames)) in.fail();

    const std::uint64_t samples = in.count();
    std::int64_t pt = 0, pd = 0, ps = 0, px = 0, py = 0, pz = 0;
    for (std::uint64_t i = 0; i < samples && in.ok; ++i) {
        pt += std::int64_t(in.var());
        pd += in.svar();
        const double speed = double(in.var()) / 10.0;
        ps += in.svar();
        px += in.svar();
        py += in.svar();
        pz += in.svar();
        Sample s;
        s.t = float(double(pt) / 1000.0);
        s.distanceKm = float(double(pd) / 1e4);
        s.speed = float(speed);
        s.score = float(ps);
        s.position = {float(double(px) / 100.0), float(double(py) / 100.0),
                      float(double(pz) / 100.0)};
        r.samples.push_back(s);
    }
    const std::uint64_t events = in.count();
    for (std::uint64_t i = 0; i < events && in.ok; ++i) {
        Event e;
        const std::uint8_t kind = in.u8();
        // Wreck is the highest kind accepted; one added after it would be refused here.
        if (kind < 1 || kind > std::uint8_t(EventKind::Wreck)) in.fail();
        e.kind = EventKind(kind);
        e.t = float(double(in.var()) / 1000.0);
        e.distanceKm = in.raw<float>();
        r.events.push_back(e);
    }
    Summary& s = r.summary;
    s.distanceKm = in.raw<double>();
    s.score = in.raw<double>();
    s.crashes = int(std::min<std::uint64_t>(in.var(), 1u << 30));
    s.wrecks = int(std::min<std::uint64_t>(in.var(), 1u << 30));
    s.closePasses = int(std::min<std::uint64_t>(in.var(), 1u << 30));
    s.gameSeconds = in.raw<double>();
    s.endedByLoad = in.u8() != 0;
    // Failures of all the reads above come out here. Bytes left over also count as damage, as they
    // mean the fields were not read the way they were written.
    if (!in.ok || in.at != payload.size()) {
        why = "damaged (its contents do not read as a ride)";
        return std::nullopt;
    }
    return r;
}

}  // namespace ls::replay
