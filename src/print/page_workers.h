#pragma once
// Pages finished on a few worker threads, their outcomes taken in page
// order. Each page in flight holds one of a fixed number of slots (a surface
// of the caller's, say); a slot is handed out again only when the page on it
// is done, which bounds the memory of the pages in flight. The threads live
// as long as the workers, so that what a thread keeps for drawing (fonts,
// glyphs) serves all its pages.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

class PageWorkers {
public:
    // Pages in flight at most, and threads: one a core, at least two.
    static int DefaultSlots();

    explicit PageWorkers(int slotCount = DefaultSlots());
    // Waits for the pages still in flight.
    ~PageWorkers();
    PageWorkers(const PageWorkers&) = delete;
    PageWorkers& operator=(const PageWorkers&) = delete;

    int Slots() const { return slots_; }
    // The slot of the next page (0 .. Slots() - 1), free once the page that
    // held it is done.
    int NextSlot();
    // Runs `finish` for the next page, on the slot NextSlot gave, on a worker
    // thread; it returns whether the page was written (an exception counts
    // as not written).
    void Queue(std::function<bool()> finish);
    // The first page, counted from 0 in the order of Queue, known so far not
    // to be written; -1 while none is.
    int FirstFailure() const { return firstFailure_; }
    // Waits for every page; then FirstFailure().
    int Finish();

private:
    // Takes the outcome of the oldest page in flight.
    void TakeOldest();
    void Work();

    int slots_;
    int queued_ = 0;
    int taken_ = 0;
    int firstFailure_ = -1;
    std::deque<std::future<bool>> pending_;  // in page order

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<bool()>> jobs_;
    bool closing_ = false;
    std::vector<std::thread> threads_;  // last: they start once the rest is made
};
