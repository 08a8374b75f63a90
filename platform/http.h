// HTTP download of small text files.
//
// Rules of use:
// - A download runs on a worker thread; its result is delivered on the main thread, by
//   http::pump(). The HTTP system joins the current World on the first request and pumps in
//   its late frame, so game code needs nothing more: the callback runs during a frame after
//   the download ends (a sequence waiting on a flag the callback sets resumes after it).
// - ok is true only for a complete 2xx answer of at most maxBytes; body is then the answer
//   exactly as sent (no trimming). Any failure (no network, refused, timeout, HTTP error,
//   too large, a scheme other than http or https) gives ok = false, an empty body and one
//   log line; it never throws.
// - With an owner, the callback is skipped when the owner has died by delivery time (pass the
//   requesting behaviour's life()).
// - Redirects are followed (at most 3, http and https only).
// - A 2xx answer whose Content-Length is unreadable, given twice with different values, or
//   does not match the body received is a failure, never a complete answer.
// - Log lines never carry credentials: a user name and password in an address, its query and
//   Authorization headers are cut out (see forLog).
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/scene.h"

namespace ls::http {

using Done = std::function<void(bool ok, std::string body)>;

struct Request {
    std::string url;
    float timeoutSeconds = 10;  // the whole transfer, connecting included
    std::size_t maxBytes = 64 * 1024;
    std::shared_ptr<Life> owner;      // optional
    float connectTimeoutSeconds = 5;  // capped by timeoutSeconds
};

void get(Request request, Done done);
inline void getText(const std::string& url, Done done, std::shared_ptr<Life> owner = nullptr) {
    get(Request{url, 10, 64 * 1024, std::move(owner)}, std::move(done));
}

// A text as it may be logged: for an address, its user name, password and query are cut out
// ("http://u:p@host/a?k=v" -> "http://host/a"); an "Authorization:" header keeps only its name.
std::string forLog(const std::string& text);

// Delivers the results of finished downloads; returns how many callbacks ran.
int pump();
// Downloads started and not yet delivered.
int pending();
// Pumps until nothing is pending or `seconds` of wall time have passed; true when done. For
// tests and tools without a frame loop.
bool waitAll(float seconds);
// Aborts downloads in flight (they are delivered as failures by the next pump).
void cancelAll();

}  // namespace ls::http
