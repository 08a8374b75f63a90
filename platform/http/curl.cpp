// libcurl backend. One detached thread per download (the game makes two per run); results
// wait in a queue the main thread drains. Each run (engine) has its own queue, which its
// downloads share: one still running when its engine goes touches nothing destroyed.
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/log.h"

namespace ls::http {

namespace {

// Turns a request into one pass-or-fail result: get() counts it in flight and starts a thread,
// run() performs the transfer and judges it, and pump() hands the outcome to the callback. While
// libcurl works, its header, data and progress callbacks share a Transfer on run()'s stack. The
// threads meet in Shared, where the mutex covers the list of results and the two counters are
// atomic. A finished download stays in the in-flight count until pump() takes it.
struct Result {
    Done done;
    std::shared_ptr<Life> owner;
    bool hasOwner = false;
    bool ok = false;
    std::string body;
};

struct Shared {
    std::mutex m;
    std::vector<Result> ready;
    std::atomic<int> inFlight{0};
    std::atomic<unsigned> generation{0};  // bumped by cancelAll
};

class HttpSystem final : public EngineSystem {
public:
    void lateFrame(float) override { pump(); }
};

struct HttpContext : Engine::Context {
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    HttpSystem system;
    void shutdown() override { ++shared->generation; }  // what still runs stops at its next look
};

HttpContext& ctx() {
    return Engine::current().context<HttpContext>();
}
Shared& S() {
    return *ctx().shared;
}

// Asked at each request, so a World made after the first download gets the system too. Without a
// World the results stay queued until pump() or waitAll() is called by hand.
void joinWorld() {
    if (World::exists() && !World::current().system<HttpSystem>())
        World::current().addSystem(&ctx().system);
}

bool iequalsPrefix(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// What the answer's headers said about its length. Only the final answer counts: a redirect's
// headers are forgotten when the next status line arrives.
struct Length {
    bool seen = false, bad = false, conflicting = false;
    unsigned long long value = 0;
};

struct Transfer {
    Shared* shared = nullptr;  // its run's, kept alive by the thread
    std::string body;
    std::size_t limit = 0;
    bool tooLarge = false;
    unsigned generation = 0;
    Length length;
};

std::size_t onHeader(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string_view line(data, size * n);
    if (iequalsPrefix(line, "http/")) {
        t->length = {};
    } else if (iequalsPrefix(line, "content-length:")) {
        // 15 is the length of "content-length:"; from "Content-Length: 12\r\n" this leaves "
        // 12\r\n", which the two loops trim to "12".
        std::string_view v = line.substr(15);
        while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
        while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
        unsigned long long value = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
        // The number must fill the whole value: "12x" stops before the end, "-1" is no unsigned
        // number, and a value too big for the type sets ec.
        if (v.empty() || ec != std::errc() || end != v.data() + v.size())
            t->length.bad = true;
        else if (t->length.seen && value != t->length.value)
            t->length.conflicting = true;
        t->length.seen = true;
        t->length.value = value;
    }
    return size * n;
}

std::size_t onData(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t len = size * n;
    // A body of exactly limit bytes passes: with a limit of 10 and 8 held, a piece of 2 is kept
    // and a piece of 3 ends the transfer.
    if (t->body.size() + len > t->limit) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, len);
    return len;
}

// A download started at generation 0 sees 1 after a cancelAll() and returns non-zero, which makes
// libcurl stop; run() then reports it as a failure.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->generation != t->shared->generation.load() ? 1 : 0;
}

void run(Request req, Done done, std::shared_ptr<Shared> shared) {
    Transfer t;
    t.shared = shared.get();
    t.limit = req.maxBytes;
    t.generation = shared->generation.load();
    bool ok = false;
    std::string why;
    if (CURL* c = curl_easy_init()) {
        // The floor turns a zero or negative timeout into 50 ms, since libcurl takes 0 for the
        // whole transfer as no limit. Timeouts of 2 and 5 seconds give 2000 ms for both.
        long ms = long(std::max(0.05f, req.timeoutSeconds) * 1000);
        long connectMs = std::min(ms, long(std::max(0.05f, req.connectTimeoutSeconds) * 1000));
        curl_easy_setopt(c, CURLOPT_URL, req.url.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, ms);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
        // Keeps libcurl from using signals for its timeouts, which act on the whole process and do
        // not suit worker threads.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
        // libcurl skips the progress callback unless this is 0, and cancelling depends on it.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(c, CURLOPT_USERAGENT, device::application().id.c_str());
        CURLcode rc = curl_easy_perform(c);
        long status = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(c);
        // tooLarge comes first because the aborted write also sets rc, whose text would hide the
        // reason. HTTP errors leave rc at CURLE_OK, so the status needs its own test. No content
        // decoding is asked for, so the body's size compares directly with Content-Length.
        if (t.tooLarge)
            why = "answer larger than " + std::to_string(req.maxBytes) + " bytes";
        else if (rc != CURLE_OK)
            why = curl_easy_strerror(rc);
        else if (status < 200 || status > 299)
            why = "HTTP status " + std::to_string(status);
        else if (t.length.bad)
            why = "unreadable Content-Length";
        else if (t.length.conflicting)
            why = "conflicting Content-Length headers";
        else if (t.length.seen && t.length.value != t.body.size())
            why = "body of " + std::to_string(t.body.size()) + " bytes, Content-Length " +
                  std::to_string(t.length.value);
        else
            ok = true;
    } else {
        why = "libcurl could not start";
    }
    if (!ok) {
        log::warn("http: GET " + forLog(req.url) + " failed: " + why);
        t.body.clear();
    }
    Result r{std::move(done), req.owner, req.owner != nullptr, ok, std::move(t.body)};
    std::lock_guard<std::mutex> lock(shared->m);
    shared->ready.push_back(std::move(r));
}

}  // namespace

std::string forLog(const std::string& text) {
    if (iequalsPrefix(text, "authorization:")) return "Authorization: [redacted]";
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t scheme = text.find("://", i);
        if (scheme == std::string::npos) {
            out.append(text, i, std::string::npos);
            break;
        }
        std::size_t host = scheme + 3;
        out.append(text, i, host - i);
        // The address runs to the next white space; its authority to the first / ? or #.
        std::size_t end = host;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        std::string_view url(text.data() + host, end - host);
        std::size_t authorityEnd = std::min(url.find_first_of("/?#"), url.size());
        // The last @ before the path counts, so "u:a@b@h/x" leaves "h/x", while the @ in "h/x@y"
        // belongs to the path and stays.
        std::size_t at = url.substr(0, authorityEnd).rfind('@');
        if (at != std::string_view::npos) url.remove_prefix(at + 1);
        out.append(url.substr(0, std::min(url.find_first_of("?#"), url.size())));
        i = end;
    }
    return out;
}

void get(Request request, Done done) {
    auto& s = S();
    static std::once_flag curlInit;  // libcurl's set-up is the process's
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    joinWorld();
    ++s.inFlight;
    try {
        // request and done are copied into the thread, not moved, so they are still whole in the
        // catch when no thread could start. That branch queues a failure, since the count already
        // raised would otherwise never come down.
        std::thread(run, request, done, ctx().shared).detach();
    } catch (const std::system_error& e) {
        log::warn(std::string("http: no thread for a download: ") + e.what());
        std::lock_guard<std::mutex> lock(s.m);
        s.ready.push_back(
            Result{std::move(done), request.owner, request.owner != nullptr, false, {}});
    }
}

int pump() {
    std::vector<Result> now;
    {
        std::lock_guard<std::mutex> lock(S().m);
        // Taking the whole list frees the lock before the callbacks run, so a callback may call
        // get() or pump() itself; results that arrive meanwhile wait for the next pump.
        now.swap(S().ready);
    }
    int ran = 0;
    for (auto& r : now) {
        // Counted down even when the callback is skipped for a dead owner, or pending() would
        // never reach 0.
        --S().inFlight;
        if (r.hasOwner && (!r.owner || !r.owner->alive)) continue;
        if (r.done) {
            r.done(r.ok, std::move(r.body));
            ++ran;
        }
    }
    return ran;
}

int pending() {
    return S().inFlight.load();
}

bool waitAll(float seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
    for (;;) {
        // Pumping comes before the look at the clock, so a wait of 0 seconds still delivers what
        // is ready.
        pump();
        if (pending() == 0) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Results already queued keep their outcome, and pending() falls only as pump() takes each one.
void cancelAll() {
    ++S().generation;
}

}  // namespace ls::http
