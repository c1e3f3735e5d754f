/*
 * Exercises Event through its wait timeouts, its initial state, the difference between auto-reset
 * and manual-reset, and hand-over between threads. The first constructor argument picks manual
 * reset and the second the initial signalled state, as the assertions show. Threads block in
 * wait(ms), which returns true when signalled and false on timeout, while set and reset change the
 * state.
 */
#include "util/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using wexaUtil::Event;
using namespace std::chrono;

TEST(Event, WaitTimesOutWhenNotSignalled) {
    Event e(false, false, "t");
    const auto start = steady_clock::now();
    // The 25 ms lower bound allows for timer granularity below the 30 ms asked for; wait(0) only
    // polls.
    EXPECT_FALSE(e.wait(30));
    EXPECT_GE(duration_cast<milliseconds>(steady_clock::now() - start).count(), 25);
    EXPECT_FALSE(e.wait(0));
}

TEST(Event, InitialStateAndResetSemantics) {
    Event autoSet(false, true);
    EXPECT_TRUE(autoSet.wait(0));
    // An auto-reset event (first argument false) created set is consumed by the first successful
    // wait.
    EXPECT_FALSE(autoSet.wait(0)) << "an auto-reset event is consumed by one wait";

    Event manual(true, true);
    EXPECT_TRUE(manual.wait(0));
    EXPECT_TRUE(manual.wait(0)) << "a manual-reset event stays set";
    manual.reset();
    EXPECT_FALSE(manual.wait(0));
}

TEST(Event, AutoResetReleasesExactlyOneWaiterPerSet) {
    Event e(false, false);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            if (e.wait(500))
                ++released;
        });
    // Gives the three waiters time to block before the first set, so that set has someone to
    // release.
    std::this_thread::sleep_for(milliseconds(50));
    e.set();
    std::this_thread::sleep_for(milliseconds(100));
    // The 100 ms pause lets the released waiter count itself while the other two are still inside
    // their 500 ms timeouts.
    EXPECT_EQ(released.load(), 1);
    e.set();
    e.set(); // may coalesce if the second waiter has not yet consumed the first
    for (auto& t : waiters)
        t.join();
    // The two extra sets release one or two more waiters; a waiter left over times out and returns
    // false, so 2 or 3.
    EXPECT_GE(released.load(), 2);
    EXPECT_LE(released.load(), 3);
}

TEST(Event, ManualResetReleasesAllWaiters) {
    Event e(true, false);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            // With Infinite a waiter returns only when signalled, so join would hang if one set of
            // a manual event failed to release all four.
            if (e.wait(Event::Infinite))
                ++released;
        });
    std::this_thread::sleep_for(milliseconds(30));
    e.set();
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(released.load(), 4);
    EXPECT_TRUE(e.isSet());
}

TEST(Event, PingPongHandOverBetweenThreads) {
    // The decoder/GL hand-over: two auto-reset events, strictly alternating.
    Event readyToUse(false, false, "ReadyToUseTexture_0");
    // readyToUpdate starts set so the producer writes first; each side then waits for the other's
    // set, so slot is read only after being written.
    Event readyToUpdate(false, true, "ReadyToUpdateTexture_0");
    int slot = -1;
    std::vector<int> seen;
    std::thread producer([&] {
        for (int i = 0; i < 100; ++i) {
            ASSERT_TRUE(readyToUpdate.wait(2000));
            slot = i;
            readyToUse.set();
        }
    });
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(readyToUse.wait(2000));
        seen.push_back(slot);
        readyToUpdate.set();
    }
    producer.join();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[static_cast<size_t>(i)], i);
}
