// The picture worker: decodes queued by decodeLater(), one at a time, off the main thread.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/image.h"

namespace ls::image {
namespace {

// Hands encoded pictures to a single background thread and gives the caller a shared Decoding to
// poll. decodeLater() wraps the bytes in a Job, push() queues it under the mutex, and run() takes
// jobs from the front and fills in their results. Job and caller both hold the Decoding, so the
// caller may drop its pointer while the decode goes on.
struct Job {
    std::shared_ptr<Decoding> result;
    std::string bytes;
    Limits limits;
};

class Worker {
public:
    void push(Job job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
            jobs_.push_back(std::move(job));
        }
        ++pending_;
        wake_.notify_one();
    }
    int pending() const { return pending_; }
    // At exit: what is still queued is given up (nobody waits for it any more).
    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

private:
    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                if (stop_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            Decoding& d = *job.result;
            // Runs with the mutex released, so a push() from another thread does not wait for a
            // decode to end.
            d.ok = decode(job.bytes, d.picture, d.why, job.limits);
            --pending_;
            // Set last: a caller that reads true here also sees ok, picture and why complete.
            d.done = true;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::atomic<int> pending_{0};
    bool stop_ = false;
    std::thread thread_;
};

Worker& worker() {
    static Worker w;
    return w;
}

}  // namespace

std::shared_ptr<Decoding> decodeLater(std::string bytes, const Limits& limits) {
    auto result = std::make_shared<Decoding>();
    worker().push(Job{result, std::move(bytes), limits});
    return result;
}

int decoding() {
    return worker().pending();
}

}  // namespace ls::image
