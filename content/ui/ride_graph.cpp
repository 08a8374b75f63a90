// The graph draws its lines as runs of thin upright quads, one per couple of pixels across: the
// UI draws axis-aligned quads only, and a column from the last height to the next reads as a
// line at any slope.
#include "content/ui/ride_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/app.h"
#include "platform/rides.h"
#include "replay/Recorder.h"
#include "ride/Manager.h"

namespace content {

using namespace ls;
using replay::EventKind;

namespace {

constexpr Color kBack{0.06f, 0.05f, 0.05f, 0.72f};
constexpr Color kGrid{1, 1, 1, 0.1f};
constexpr Color kSpeed{1.0f, 0.78f, 0.2f, 1};
constexpr Color kScore{0.45f, 0.9f, 0.45f, 0.95f};
constexpr Color kBest{0.45f, 0.85f, 1.0f, 0.75f};

// Alpha 0 means no marker, and draw() skips such events. A new kind of event stays unmarked until
// it gets a case here.
Color markerColor(EventKind k) {
    switch (k) {
        case EventKind::ClosePass:
            return {1.0f, 0.55f, 0.2f, 1};
        case EventKind::Jump:
            return {0.4f, 1.0f, 0.6f, 1};
        case EventKind::Milestone:
            return {1, 1, 1, 1};
        case EventKind::Crash:
            return {0.95f, 0.2f, 0.15f, 1};
        case EventKind::Continue:
            return {0.45f, 0.85f, 1.0f, 1};
        default:
            return {0, 0, 0, 0};  // coins and wrecks are too many to mark one by one
    }
}

// The keys must match the captions in buildRideGraph() letter for letter; a caption that isn't
// found here keeps its English text.
const std::map<std::string, std::string>& chinese() {
    static const std::map<std::string, std::string> m = {
        {"SPEED", "速度"}, {"SCORE", "分数"}, {"BEST", "最佳"}};
    return m;
}

// Empty or fully transparent quads are dropped here, so callers needn't check sizes.
void add(ui::DrawList& out, const Component* src, Rect r, Color c) {
    if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
    out.add(r, {0, 0, 1, 1}, ui::Atlas::None, c, src);
}

// Walks the plot from left to right and joins the heights of neighbouring columns. The samples
// must be in order of distance, since i only moves forward; that also keeps the cost to one pass
// over the samples. Fewer than two samples or a scale of zero draws nothing, which also keeps the
// divisions below valid.
template <class Value>
void line(ui::DrawList& out, const Component* src, const Rect& p,
          const std::vector<replay::Sample>& s, float maxKm, float maxValue, Value value, Color c,
          float thick) {
    if (s.size() < 2 || maxKm <= 0 || maxValue <= 0) return;
    const float step = std::max(1.0f, std::floor(thick * 0.5f));
    std::size_t i = 0;
    // Negative means no column yet: the first one then starts at its own height instead of rising
    // from the floor.
    float lastY = -1;
    for (float x = 0; x <= p.w; x += step) {
        const float km = x / p.w * maxKm;
        // The axis covers the longer of the two rides, so the shorter one's line ends where that
        // ride did.
        if (km > s.back().distanceKm) break;
        while (i + 1 < s.size() && s[i + 1].distanceKm < km) ++i;
        // Across the same distance (standing still) the later value holds.
        const replay::Sample& a = s[i];
        const replay::Sample& b = s[std::min(i + 1, s.size() - 1)];
        const float span = b.distanceKm - a.distanceKm;
        // Between samples the value is blended by distance: with 40 at 1.0 km and 60 at 1.2 km,
        // 1.05 km gives k = 0.25 and a value of 45. The clamp holds the first sample's value for
        // columns before it.
        const float k = span > 1e-6f ? std::clamp((km - a.distanceKm) / span, 0.0f, 1.0f) : 1.0f;
        const float v = value(a) + (value(b) - value(a)) * k;
        const float y = p.y + std::clamp(v / maxValue, 0.0f, 1.0f) * p.h;
        const float y0 = lastY < 0 ? y : lastY;
        // The quad covers both heights plus half the thickness at each end: from 100 to 130 at
        // thickness 2 it runs from 99 to 131. The extra half pixel of width overlaps the next
        // column, so no seams show.
        add(out, src,
            {p.x + x, std::min(y0, y) - thick / 2, step + 0.5f, std::fabs(y - y0) + thick}, c);
        lastY = y;
    }
}

std::string kmText(double km) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f KM", km);
    return buf;
}

}  // namespace

// All parts scale with the element's height. At 100 pixels the pad is 6, the floor lies at 22 and
// the plot is 56 high, which leaves 22 above it as well. Without a transform the result is an
// empty rectangle.
Rect RideGraph::plotRect() const {
    const ui::RectTransform* rt = rectTransform();
    if (!rt) return {};
    const Rect r = rt->screenRect();
    const float pad = std::max(4.0f, r.h * 0.06f);
    // The captions take a band at the top; the distance one sits at the bottom right.
    return {r.x + pad, r.y + pad + r.h * 0.16f, r.w - 2 * pad, r.h * 0.62f - pad};
}

// Paints from back to front: backing, grid, best ride, score, this ride's speed, then markers, so
// the current ride stays readable where lines cross. The scales are worked out from data at each
// call.
void RideGraph::draw(ui::DrawList& out) const {
    const ui::RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->screenRect();
    add(out, this, r, kBack);
    const Rect p = plotRect();
    const float thick = std::max(2.0f, std::round(r.h / 110));
    for (int g = 0; g <= 4; ++g) add(out, this, {p.x, p.y + p.h * float(g) / 4, p.w, 1}, kGrid);

    // Distance and speed take their scale from both rides, so the two speed lines can be compared
    // directly. The score is scaled by this ride alone, as the best ride's score isn't drawn.
    float maxKm = 0, maxSpeed = 0, maxScore = 0;
    for (const auto* s : {&data.ride, &data.best})
        for (const replay::Sample& v : *s) {
            maxKm = std::max(maxKm, v.distanceKm);
            maxSpeed = std::max(maxSpeed, v.speed);
        }
    for (const replay::Sample& v : data.ride) maxScore = std::max(maxScore, v.score);
    // The floor of 20 keeps a very slow ride from filling the plot, and the 5% leaves headroom: a
    // top speed of 100 gives a scale of 105. set() repeats this formula for its caption, so change
    // both together.
    maxSpeed = std::max(maxSpeed, 20.0f) * 1.05f;
    auto speed = [](const replay::Sample& v) { return v.speed; };
    auto score = [](const replay::Sample& v) { return v.score; };
    line(out, this, p, data.best, maxKm, maxSpeed, speed, kBest, thick);
    line(out, this, p, data.ride, maxKm, maxScore, score, kScore, thick);
    line(out, this, p, data.ride, maxKm, maxSpeed, speed, kSpeed, thick);

    // Markers stand on the plot's floor, clear of the captions; a crash runs the plot's height.
    const float m = std::max(5.0f, thick * 2.5f);
    for (const replay::Event& e : data.events) {
        const Color c = markerColor(e.kind);
        // The distance check also guards the division in the next line; an event beyond the last
        // sample is clamped to the right edge.
        if (c.a <= 0 || maxKm <= 0) continue;
        const float x = p.x + std::clamp(e.distanceKm / maxKm, 0.0f, 1.0f) * p.w;
        if (e.kind == EventKind::Crash) add(out, this, {x - thick / 2, p.y, thick, p.h}, c);
        add(out, this, {x - m / 2, p.y + 1, m, m}, c);
    }
}

// Use this rather than writing data directly: draw() would follow the new samples, but the
// captions change only here. A missing label is skipped.
void RideGraph::set(RideGraphData d) {
    data = std::move(d);
    float maxKm = 0, maxSpeed = 0, maxScore = 0;
    for (const auto* s : {&data.ride, &data.best})
        for (const replay::Sample& v : *s) {
            maxKm = std::max(maxKm, v.distanceKm);
            maxSpeed = std::max(maxSpeed, v.speed);
        }
    for (const replay::Sample& v : data.ride) maxScore = std::max(maxScore, v.score);
    char buf[32];
    // This names the value at the plot's top edge, not the ride's top speed: 100 reads as 105
    // KM/H, and a graph without samples reads 21 KM/H.
    std::snprintf(buf, sizeof buf, "%d KM/H", int(std::lround(std::max(maxSpeed, 20.0f) * 1.05f)));
    if (auto* t = topLabel.get()) t->setText(buf);
    if (auto* t = endLabel.get()) t->setText(kmText(maxKm));
    // As the panel shows it: whole points, cut.
    if (data.score >= 0) maxScore = float(data.score);
    // Only the caption takes the summary's score; the line keeps the samples' highest as its
    // scale. The cast cuts, so 1234.9 shows as 1234.
    if (auto* t = scoreLabel.get()) t->setText(std::to_string(int(maxScore)));
}

RideGraph* buildRideGraph(GameObject& parent, const char* name, hud::At at, int captionSize) {
    GameObject* o = hud::node(parent, name, at);
    auto* g = o->addComponent<RideGraph>();
    g->raycastTarget = false;
    const float w = at.size.x, h = at.size.y;
    const float band = h * 0.2f;
    // The anchor doubles as the pivot, so each offset is measured from a corner of the graph to
    // the same corner of the caption.
    auto caption = [&](const char* n, const std::string& s, Vec2 anchor, Vec2 pos, float width,
                       ui::Align align, Color c) {
        GameObject* t = ui::createElement(*o, n, anchor, anchor, pos, {width, band}, anchor);
        auto* text = hud::text(*t, s, captionSize, align, c);
        text->wrap = false;
        return text;
    };
    const float pad = h * 0.06f;
    g->topLabel = caption("GraphTop", "", {0, 1}, {pad, -pad * 0.5f}, w * 0.3f,
                          ui::Align::MiddleLeft, kSpeed);
    // The three legend words take 16% of the width each, with their right edges 44%, 27% and 10%
    // in from the right, which leaves 1% between them.
    caption("GraphSpeed", "SPEED", {1, 1}, {-w * 0.44f, -pad * 0.5f}, w * 0.16f,
            ui::Align::MiddleCenter, kSpeed);
    caption("GraphScore", "SCORE", {1, 1}, {-w * 0.27f, -pad * 0.5f}, w * 0.16f,
            ui::Align::MiddleCenter, kScore);
    caption("GraphBest", "BEST", {1, 1}, {-w * 0.1f, -pad * 0.5f}, w * 0.16f,
            ui::Align::MiddleCenter, kBest);
    g->endLabel = caption("GraphEnd", "", {1, 0}, {-pad, pad * 0.2f}, w * 0.3f,
                          ui::Align::MiddleRight, {1, 1, 1, 0.85f});
    g->scoreLabel = caption("GraphScoreMax", "", {0, 0}, {pad, pad * 0.2f}, w * 0.3f,
                            ui::Align::MiddleLeft, kScore);
    // Runs last because it looks through the captions that exist by now.
    hud::localise(*o, chinese());
    return g;
}

// Having no best ride, no stored recording or one that can't be decoded all give an empty list,
// and the graph then simply lacks that line. The decoder's reason is dropped.
std::vector<replay::Sample> bestRideSamples(const std::string& mode) {
    auto best = RideStore::best(mode);
    if (!best) return {};
    auto bytes = RideStore::recording(best->id);
    std::string why;
    auto ride = bytes ? replay::decode(*bytes, why) : std::nullopt;
    return ride ? std::move(ride->samples) : std::vector<replay::Sample>{};
}

namespace {

// On a ride's end panel: the graph shows once the panel does (for Race, once the continue offer
// has gone), with this ride as the recorder has it and the best ride as it stood at the start.
class EndPanelGraph : public Behaviour {
public:
    Ref<RideGraph> graph;
    Ref<GameObject> offer;  // Race: the continue offer that shares the panel
    std::vector<replay::Sample> best;
    // Whether the graph showed at the last update. Data is loaded only on the change from hidden
    // to shown, so when the offer comes back and goes again, the graph is filled anew with the
    // ride as it then stands.
    bool shown = false;

    void Update() override {
        RideGraph* g = graph.get();
        if (!g) return;
        GameObject* o = offer.get();
        const bool show = !(o && o->activeInHierarchy());
        if (show && !shown) {
            RideGraphData d;
            // Without a current recording the ride stays empty, and the best ride's line is still
            // drawn.
            if (const replay::Recording* r = replay::Recorder::instance().current()) {
                d.ride = r->samples;
                d.events = r->events;
                d.score = r->summary.score;
            }
            // Copied, not moved, because a later showing needs it again.
            d.best = best;
            g->set(std::move(d));
        }
        shown = show;
        g->gameObject().setActive(show);
    }
};

void attach(World& w, const char* panelName, hud::At at, bool race) {
    GameObject* panel = w.findIncludingInactive(panelName);
    if (!panel) return;
    GameObject* holder =
        ui::createElement(*panel, "RideGraphHolder", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // The hook sits on the holder, not on the graph it switches off; on the graph's own object it
    // would stop its own updates and never show it again.
    auto* hook = holder->addComponent<EndPanelGraph>();
    hook->graph = buildRideGraph(*holder, "RideGraph", at, 16);
    hook->graph->gameObject().setActive(false);
    if (race) hook->offer = w.findIncludingInactive(Manager::kVideoRetryName);
    hook->best = bestRideSamples(replay::modeOfRide(w.activeScene().name));
}

// The start hook only registers a callback; the graphs are attached when the ride scene has
// loaded, since attach() does nothing for a panel it can't find. The callback keeps a reference to
// the world, which must outlive it.
const app::StartHook addEndPanelGraphs([](const app::Config&, World& w) {
    w.onSceneLoaded([&w](const SceneInfo& s) {
        if (s.name != "Desert") return;
        // Race: between the best label and the buttons; Demolition: under its panel.
        attach(w, "game_over_panel", {{0.5f, 0}, {0, 232}, {680, 88}}, true);
        // Centred 50 below the panel's lower edge and 84 high, it takes the space from 8 to 92
        // units under it; the 520-high panel on the 720-high canvas leaves 100 there.
        attach(w, "gameOverDemolishion panel", {{0.5f, 0}, {0, -50}, {680, 84}}, false);
    });
});

}  // namespace
}  // namespace content
