// Time passing on the headless platform: idle steps in the key script, and the one
// wait of whole seconds over them.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/core/keycodes.h"
#include "platform/host/timed_wait.h"

namespace {

class TimedWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform_open();
        headless_set_clock(DosDate{24, 12, 2026, 4}, DosTime{10, 0, 0});
    }
    void TearDown() override {
        headless_set_keys("");
        headless_use_host_clock();
    }
    static DosTime now() {
        DosTime t;
        platform_get_time(&t);
        return t;
    }
};

TEST_F(TimedWaitTest, AnIdleStepHoldsTheKeysBackUntilWaitingUsesItUp) {
    headless_set_keys(no_key_for(10) + "x");
    EXPECT_FALSE(platform_key_waiting());
    EXPECT_FALSE(platform_wait_key(3000));
    EXPECT_EQ(now().second, 3);
    platform_sleep_ms(2500);
    EXPECT_EQ(now().second, 5);
    EXPECT_FALSE(platform_key_waiting());
    EXPECT_TRUE(platform_wait_key(60000));  // the key comes when the step ends
    EXPECT_EQ(now().second, 10);
    EXPECT_EQ(platform_read_key(), 'x');
    EXPECT_EQ(platform_read_key(), kKeyEsc);  // a finished script still ends in Esc
}

TEST_F(TimedWaitTest, ReadingAKeyWaitsOutTheIdleSteps) {
    headless_set_keys("a" + no_key_for(4) + no_key_for(70) + ext(kScanF1));
    EXPECT_EQ(platform_read_key(), 'a');
    EXPECT_EQ(platform_read_key(), 0);
    EXPECT_EQ(platform_read_key(), kScanF1);
    DosTime t = now();
    EXPECT_EQ(t.minute * 60 + t.second, 74);
    EXPECT_EQ(headless_keys_left(), 0u);
}

TEST_F(TimedWaitTest, TenSecondWaitEndsAtItsDeadlineWithoutAKey) {
    headless_set_keys(no_key_for(30) + "k");
    EXPECT_EQ(timed_wait(10, KeyEndsWait::yes), WaitEnd::deadline);
    EXPECT_EQ(now().second, 10);
    EXPECT_FALSE(platform_key_waiting()) << "twenty seconds of the step are still to come";
    EXPECT_EQ(timed_wait(2, KeyEndsWait::yes), WaitEnd::deadline);
    EXPECT_EQ(now().second, 12);
}

TEST_F(TimedWaitTest, AKeyEndsTheWaitEarlyAndIsLeftToBeRead) {
    headless_set_keys(no_key_for(4) + "k");
    EXPECT_EQ(timed_wait(10, KeyEndsWait::yes), WaitEnd::key);
    EXPECT_EQ(now().second, 4);
    EXPECT_EQ(platform_read_key(), 'k');
    // The script has run out: the Esc that answers from now on ends a wait at once.
    EXPECT_EQ(timed_wait(10, KeyEndsWait::yes), WaitEnd::key);
    EXPECT_EQ(now().second, 4);
}

TEST_F(TimedWaitTest, AKeyInTheSecondTheWaitEndsFindsItOver) {
    headless_set_keys(no_key_for(10) + "k");
    EXPECT_EQ(timed_wait(10, KeyEndsWait::yes), WaitEnd::deadline);
    EXPECT_EQ(now().second, 10);
    EXPECT_EQ(platform_read_key(), 'k');
}

TEST_F(TimedWaitTest, AWaitThatKeysCannotEndSleepsThroughThemAndPastMidnight) {
    headless_set_clock(DosDate{31, 12, 2026, 4}, DosTime{23, 59, 58});
    headless_set_keys("k");
    EXPECT_EQ(timed_wait(3, KeyEndsWait::no), WaitEnd::deadline);
    DosTime t = now();
    EXPECT_EQ(t.hour * 3600 + t.minute * 60 + t.second, 1);
    DosDate d;
    platform_get_date(&d);
    EXPECT_EQ(d.day, 1);
    EXPECT_EQ(d.year, 2027);
    EXPECT_EQ(headless_keys_left(), 1u);
}

TEST_F(TimedWaitTest, SecondsAreCountedOnTheTimeOfDay) {
    // Begun 900 ms into a second, the wait ends just past the turn of the third
    // second after it: 2.1 seconds, as the time of day counts them.
    platform_sleep_ms(900);
    EXPECT_EQ(timed_wait(3, KeyEndsWait::no), WaitEnd::deadline);
    EXPECT_EQ(now().second, 3);
    EXPECT_GT(platform_ms_to_next_minute(), 56900) << "less than 100 ms into the third second";
}

}  // namespace
