// The page workers: outcomes in page order, the first failure by page
// order whatever page fails first in time, an exception as a failure, and
// no slot held by two pages at once.
#include "print/page_workers.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(PageWorkers, FirstFailureIsTheEarliestPageNotTheFirstInTime) {
    PageWorkers workers(4);
    for (int page = 0; page < 6; ++page) {
        workers.NextSlot();
        workers.Queue([page] {
            if (page == 1) {  // fails late
                std::this_thread::sleep_for(50ms);
                return false;
            }
            return page != 3;  // fails at once
        });
    }
    EXPECT_EQ(workers.Finish(), 1);
}

TEST(PageWorkers, AnExceptionIsAPageNotWritten) {
    PageWorkers workers(2);
    workers.NextSlot();
    workers.Queue([] { return true; });
    workers.NextSlot();
    workers.Queue([]() -> bool { throw std::runtime_error("no room"); });
    EXPECT_EQ(workers.Finish(), 1);
}

TEST(PageWorkers, NoSlotHoldsTwoPagesAtOnce) {
    constexpr int kSlots = 3;
    PageWorkers workers(kSlots);
    std::array<std::atomic<bool>, kSlots> busy{};
    std::atomic<int> clashes{0};
    std::atomic<int> done{0};
    for (int page = 0; page < 40; ++page) {
        const int slot = workers.NextSlot();
        ASSERT_GE(slot, 0);
        ASSERT_LT(slot, kSlots);
        if (busy[static_cast<size_t>(slot)].exchange(true)) ++clashes;
        workers.Queue([&, slot, page] {
            std::this_thread::sleep_for(std::chrono::microseconds(100 * (page % 5)));
            busy[static_cast<size_t>(slot)] = false;
            ++done;
            return true;
        });
    }
    EXPECT_EQ(workers.Finish(), -1);
    EXPECT_EQ(clashes.load(), 0);
    EXPECT_EQ(done.load(), 40);
}

}  // namespace
