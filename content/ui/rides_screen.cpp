/*
 * Builds a hidden panel that lists the recorded rides a page at a time, graphs the chosen one and
 * replays it in a child process. The buttons change the page, the choice or the full-size flag,
 * then call show(), which redraws everything from those three values and the list read by open().
 * The six rows are made once and refilled, so paging creates no objects. While the panel is up, it
 * replaces the MenuFocus back action with its own close(), and close() puts the earlier one back.
 * Button actions hold a Ref to the screen and test it before use.
 */
#include "content/ui/rides_screen.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "content/ui/front_widgets.h"
#include "content/ui/ride_graph.h"
#include "frontend/MenuFocus.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/rides.h"
#include "replay/Recording.h"
#include "services/LanguageManager.h"

extern char** environ;

namespace content {

using namespace ls;

namespace {

constexpr int kRows = 6;
constexpr float kRowH = 46;
const Place kRidesButton{{1, 0}, {-130, 56}, {220, 70}};

bool chinese() {
    return LanguageManager::mLanguage == Language::Chinese;
}

// Gives the label for the current language; a mode it doesn't know is shown by its stored id
// rather than left blank.
std::string modeName(const std::string& mode) {
    const bool zh = chinese();
    if (mode == "race") return zh ? "竞速" : "RACE";
    if (mode == "demolition") return zh ? "破坏" : "DEMOLITION";
    if (mode == "city") return zh ? "城市" : "CITY";
    return mode;
}

std::string dateText(std::int64_t t) {
    std::time_t tt = std::time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return buf;
}

// The screen's state and its buttons' actions.
class RidesScreen : public Behaviour {
public:
    std::vector<RideStore::Info> rides;
    // chosen indexes the whole rides list, not the page, and is -1 when there are no rides; the
    // other methods test it before they index.
    int page = 0, chosen = -1;
    bool full = false;
    Ref<GameObject> listArea, rowsRoot;
    std::vector<Ref<GameObject>> rows;
    Ref<RideGraph> small, large;
    Ref<ui::Text> empty, pageText;
    // Holds the back action that was in place before open(), so open() and close() must come in
    // pairs: a second open() in a row would save this screen's own close() here.
    std::function<void()> savedBack;
    // Process id of the running replay, or -1 when there is none.
    pid_t replay = -1;

    // Reads the list afresh, so rides recorded since the last visit appear, and starts on the
    // first page with the first ride chosen.
    void open() {
        rides = RideStore::list();
        page = 0;
        chosen = rides.empty() ? -1 : 0;
        full = false;
        gameObject().setActive(true);
        if (auto* f = world().findObjectOfType<MenuFocus>()) {
            savedBack = f->back;
            Ref<RidesScreen> self(this);
            f->back = [self] {
                if (self) self->close();
            };
        }
        show();
    }

    // Leaves a running replay alone; the child process carries on after the panel is hidden.
    void close() {
        if (auto* f = world().findObjectOfType<MenuFocus>()) f->back = savedBack;
        gameObject().setActive(false);
    }

    void turn(int by) {
        // Rounds up to whole pages: 13 rides give (13 + 5) / 6 = 3. An empty list still counts as
        // one page, which keeps the clamp's upper bound at 0 or more.
        const int pages = std::max(1, (int(rides.size()) + kRows - 1) / kRows);
        page = std::clamp(page + by, 0, pages - 1);
        // Chooses the first ride of the new page. With no rides this is min(0, -1) = -1, which
        // keeps the "nothing chosen" value.
        chosen = std::min(page * kRows, int(rides.size()) - 1);
        show();
    }

    void choose(int row) {
        if (page * kRows + row < int(rides.size())) chosen = page * kRows + row;
        show();
    }

    void toggleFull() {
        // Full size can always be left, but is entered only with a ride chosen.
        full = !full && chosen >= 0;
        show();
    }

    // A replay runs as its own process: the player's game, its store and its window stay as
    // they are. Our own executable and the ride's number: nothing from outside reaches argv.
    void startReplay() {
        // One replay at a time: a second press does nothing until Update() has seen the first one
        // end.
        if (chosen < 0 || replay > 0) return;
        std::error_code ec;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        if (ec) return log::error("rides: cannot find the game's executable to replay");
        const std::string id = std::to_string(rides[std::size_t(chosen)].id);
        const std::string dir = device::dataDir();
        const std::string lang = chinese() ? "zh" : "en";
        std::vector<std::string> args{self, "--replay", id, "--data-dir", dir, "--lang", lang};
        // argv points into the strings of args, so args must not change or go away before
        // posix_spawn has returned. The null entry at the end marks where the list stops.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn returns an error number rather than -1, so anything but 0 is a failure; the
        // id is then reset so that another press can try again.
        if (posix_spawn(&replay, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            replay = -1;
            log::error("rides: the replay could not be started");
        }
    }

    void Update() override {
        // WNOHANG makes waitpid return at once, so the frame never waits for the child. It returns
        // the id once the child has ended, which also clears its process entry.
        if (replay > 0 && waitpid(replay, nullptr, WNOHANG) == replay) replay = -1;
    }

    // Redraws the whole screen and reads the chosen ride's recording again each time. It needs all
    // kRows rows to have been built, since it indexes them unchecked.
    void show() {
        const int first = page * kRows;
        for (int i = 0; i < kRows; ++i) {
            GameObject* row = rows[std::size_t(i)].get();
            if (!row) continue;
            // Position in the whole list: on page 2 (the third page), row 1 shows ride 2 * 6 + 1 =
            // 13.
            const int n = first + i;
            row->setActive(n < int(rides.size()) && !full);
            if (n >= int(rides.size())) continue;
            const RideStore::Info& r = rides[std::size_t(n)];
            auto cell = [&](const char* name, const std::string& s) {
                if (Transform* t = row->transform().find(name))
                    if (auto* text = t->gameObject().getComponent<ui::Text>()) text->setText(s);
            };
            char km[32];
            std::snprintf(km, sizeof km, "%.2f KM", r.distanceKm);
            cell("date", dateText(r.date));
            cell("mode", modeName(r.mode));
            cell("bike", r.bike);
            cell("distance", km);
            cell("score", std::to_string(r.score));
            cell("best", r.best ? (chinese() ? "最佳" : "BEST") : "");
            if (auto* img = row->getComponent<ui::Image>())
                img->color = n == chosen ? kFrontTeal : kFrontGrey;
        }
        if (auto* t = empty.get()) t->gameObject().setActive(rides.empty());
        if (auto* t = pageText.get()) {
            const int pages = std::max(1, (int(rides.size()) + kRows - 1) / kRows);
            t->setText(std::to_string(page + 1) + " / " + std::to_string(pages));
        }
        RideGraphData d;
        if (chosen >= 0) {
            const RideStore::Info& r = rides[std::size_t(chosen)];
            auto bytes = RideStore::recording(r.id);
            std::string why;
            // When the recording is missing or can't be decoded, d.ride stays empty and the rest
            // of the screen is still drawn.
            if (auto rec = bytes ? replay::decode(*bytes, why) : std::nullopt) {
                d.ride = std::move(rec->samples);
                d.events = std::move(rec->events);
                d.score = rec->summary.score;
            }
            // The best ride of the same mode is added for comparison, except when the chosen ride
            // is itself marked best and would be compared with itself.
            if (!r.best) d.best = bestRideSamples(r.mode);
        }
        if (auto* g = small.get()) {
            g->gameObject().setActive(!full && chosen >= 0);
            // The small graph takes a copy and must be set first, because the large one below is
            // handed the data by move.
            g->set(d);
        }
        if (auto* g = large.get()) {
            g->gameObject().setActive(full);
            g->set(std::move(d));
        }
    }
};

// Makes row i, centred at y = 200 - 50 * i, so the six rows run from 200 down to -50. Rows must be
// built in order from 0, because show() and choose() use i as the index into rows.
void buildRow(GameObject& parent, RidesScreen& s, int i) {
    const float y = 200 - float(i) * (kRowH + 4);
    Ref<RidesScreen> self(&s);
    ui::Button* b = frontButton(parent, "ride row " + std::to_string(i), "", "",
                                {{0.5f, 0.5f}, {0, y}, {860, kRowH}}, kFrontGrey, [self, i] {
                                    if (self) self->choose(i);
                                });
    GameObject& row = b->gameObject();
    struct Cell {
        const char* name;
        float x, w;
        ui::Align align;
    };
    // The names are the keys show() looks up, so a cell renamed here alone would stay blank. x is
    // the cell's left edge; the loop turns it into a centre, for example -415 + 210 / 2 = -310 for
    // the date.
    const Cell cells[] = {
        {"date", -415, 210, ui::Align::MiddleLeft},  {"mode", -200, 175, ui::Align::MiddleLeft},
        {"bike", -20, 150, ui::Align::MiddleLeft},   {"distance", 130, 130, ui::Align::MiddleRight},
        {"score", 270, 100, ui::Align::MiddleRight}, {"best", 385, 80, ui::Align::MiddleCenter}};
    for (const Cell& c : cells)
        codeText(row, c.name, {{0.5f, 0.5f}, {c.x + c.w / 2, 0}, {c.w, kRowH}}, 20,
                 std::string(c.name) == "best" ? kFrontGold : kFrontCream, true, c.align)
            ->wrap = false;
    s.rows.push_back(&row);
}

}  // namespace

void addRidesButton(GameObject& menu, GameObject& canvas) {
    GameObject* dim = frontPanel(canvas, "rides panel", nullptr, {0, 0, 0, 0.6f});
    Place boxAt{{0.5f, 0.5f}, {0, 0}, {920, 680}};
    GameObject* box = frontPanel(*dim, "box", &boxAt, {0.1f, 0.07f, 0.05f, 0.97f});
    auto* s = dim->addComponent<RidesScreen>();
    Ref<RidesScreen> self(s);
    frontText(*box, "Title", "RIDES", "骑行记录", {{0.5f, 1}, {0, -40}, {600, 60}}, 48, kFrontGold,
              true);
    for (int i = 0; i < kRows; ++i) buildRow(*box, *s, i);
    s->empty = frontText(*box, "NoRides", "No rides yet: ride one and it shows here.",
                         "还没有骑行记录：骑一次就会出现在这里。",
                         {{0.5f, 0.5f}, {0, 120}, {800, 60}}, 26);
    s->small = buildRideGraph(*box, "ride graph", {{0.5f, 0.5f}, {0, -190}, {860, 150}}, 18);
    s->large = buildRideGraph(*box, "ride graph full", {{0.5f, 0.5f}, {0, 20}, {860, 500}}, 24);
    s->pageText = codeText(*box, "page", {{0.5f, 0}, {-300, 45}, {120, 50}}, 24);
    const float y = 45;
    frontButton(*box, "RidesPrev", "<", "<", {{0.5f, 0}, {-390, y}, {70, 60}}, kFrontGrey, [self] {
        if (self) self->turn(-1);
    });
    frontButton(*box, "RidesNext", ">", ">", {{0.5f, 0}, {-210, y}, {70, 60}}, kFrontGrey, [self] {
        if (self) self->turn(1);
    });
    frontButton(*box, "RidesGraph", "GRAPH", "图表", {{0.5f, 0}, {-40, y}, {200, 60}}, kFrontTeal,
                [self] {
                    if (self) self->toggleFull();
                });
    frontButton(*box, "RidesReplay", "REPLAY", "回放", {{0.5f, 0}, {175, y}, {200, 60}},
                kFrontOrange, [self] {
                    if (self) self->startReplay();
                });
    frontButton(*box, "RidesBack", "BACK", "返回", {{0.5f, 0}, {365, y}, {150, 60}}, kFrontGrey,
                [self] {
                    if (self) self->close();
                });
    // The panel stays hidden until open(); the button that opens it sits on the menu instead, so
    // it isn't hidden along with the panel.
    dim->setActive(false);

    frontButton(menu, "RidesButton", "RIDES", "骑行记录", kRidesButton, kFrontTeal, [self] {
        if (self) self->open();
    });
}

}  // namespace content
