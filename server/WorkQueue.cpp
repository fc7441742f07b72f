/*
 * Threads share one queue under one mutex, and Run returns only when a stop finds the queue empty.
 */
#include "server/WorkQueue.h"

namespace quorvanta::server {

WorkQueue::WorkQueue(unsigned threads) {
    for (unsigned i = 0; i < (threads ? threads : 1); ++i) threads_.emplace_back([this] { Run(); });
}

WorkQueue::~WorkQueue() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void WorkQueue::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkQueue::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        // Unlocked while the job runs, so others can post and take jobs. A job must not throw:
        // that would end the process.
        lock.unlock();
        job();
        lock.lock();
    }
}

}  // namespace quorvanta::server
