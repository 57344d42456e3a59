/*
 * Runs page jobs on threads while the calling thread keeps the order. Queue puts each job in
 * jobs_, shared with the threads under mutex_, and its future in pending_, which only the caller's
 * side touches. TakeOldest collects the results in page order, whichever job ends first.
 */
#include "print/page_workers.h"

#include <algorithm>
#include <exception>
#include <utility>

int PageWorkers::DefaultSlots() {
    constexpr int kFewest = 2;
    // hardware_concurrency may return 0 when the count is unknown.
    return std::max(kFewest, static_cast<int>(std::thread::hardware_concurrency()));
}

PageWorkers::PageWorkers(int slotCount) : slots_(std::max(1, slotCount)) {
    threads_.reserve(static_cast<size_t>(slots_));
    for (int i = 0; i < slots_; ++i) threads_.emplace_back([this] { Work(); });
}

PageWorkers::~PageWorkers() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void PageWorkers::Work() {
    for (;;) {
        std::packaged_task<bool()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // closing, and every page done
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs with the mutex released, so other threads can fetch jobs meanwhile.
        job();
    }
}

int PageWorkers::NextSlot() {
    if (static_cast<int>(pending_.size()) >= slots_) TakeOldest();
    // With 4 slots and 5 pages queued this gives slot 1: at most pages 2 to 4 are still pending,
    // so page 1 has left it.
    return queued_ % slots_;
}

void PageWorkers::Queue(std::function<bool()> finish) {
    if (static_cast<int>(pending_.size()) >= slots_) TakeOldest();
    std::packaged_task<bool()> job([finish = std::move(finish)] {
        try {
            return finish();
        } catch (const std::exception&) {
            return false;
        }
    });
    // The future must be taken before the job is moved into the queue.
    pending_.push_back(job.get_future());
    ++queued_;
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void PageWorkers::TakeOldest() {
    const bool written = pending_.front().get();
    pending_.pop_front();
    if (!written && firstFailure_ < 0) firstFailure_ = taken_;
    ++taken_;
}

int PageWorkers::Finish() {
    while (!pending_.empty()) TakeOldest();
    return firstFailure_;
}
