/*
 * Checks the base Progress bookkeeping through a subclass that counts finish calls.
 */
#include "util/Progress.h"

#include <gtest/gtest.h>

namespace {
// Counts finish calls and exposes the protected value for the checks.
class CountingProgress : public wexaUtil::Progress {
public:
    void finish() override { ++finished; }
    int finished = 0;
    int currentValue() const { return value; }
};
} // namespace

TEST(Progress, BaseBookkeeping) {
    CountingProgress p;
    EXPECT_EQ(p.minimumDuration(), 200);
    p.start(10);
    p.setProgress(5, 10);
    EXPECT_EQ(p.finished, 0);
    p.setProgress(10, 10);
    // Progress at the maximum calls finish once; cancel calls it again, which makes two.
    EXPECT_EQ(p.finished, 1) << "reaching the maximum finishes";
    EXPECT_FALSE(p.isCanceled());
    p.cancel();
    EXPECT_TRUE(p.isCanceled());
    EXPECT_EQ(p.finished, 2);
    // start resets both the value and the cancel mark.
    p.start(3);
    EXPECT_FALSE(p.isCanceled()) << "start clears the cancel mark";
    EXPECT_EQ(p.currentValue(), 0);

    EXPECT_EQ(wexaUtil::Progress::instance(), nullptr);
    wexaUtil::Progress::setInstance(&p);
    EXPECT_EQ(wexaUtil::Progress::instance(), &p);
    // Clears the instance so later tests find none set.
    wexaUtil::Progress::setInstance(nullptr);
}
