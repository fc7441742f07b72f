/*
 * Pins down how TimeSpan splits a signed span into parts, where it saturates and how it cuts finer
 * durations to ticks.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "economy/TimeSpan.h"

namespace {

TEST(TimeSpanTest, ComponentsAreTheSignedPartsOfTheSpan) {
    struct Case {
        const char* label;
        TimeSpan span;
        int days, hours, minutes, seconds;
        double totalHours;
    };
    // Every part carries the sign of the whole and is cut toward zero. -25.5 h is -1 d, -1 h and
    // -30 min, and -3 d + 1 s is -(2 d 23:59:59), so Days gives -2.
    const Case cases[] = {
        {"-25.5 h", TimeSpan::FromHours(-25.5), -1, -1, -30, 0, -25.5},
        {"25.5 h", TimeSpan::FromHours(25.5), 1, 1, 30, 0, 25.5},
        {"-1 s", TimeSpan(0, 0, -1), 0, 0, 0, -1, -1.0 / 3600},
        {"9 min 5 s", TimeSpan(0, 9, 5), 0, 0, 9, 5, 9.0 / 60 + 5.0 / 3600},
        {"2 d 23:59:58", TimeSpan(2, 23, 59, 58), 2, 23, 59, 58, 71 + 59.0 / 60 + 58.0 / 3600},
        {"-3 d + 1 s", TimeSpan(-3, 0, 0, 1), -2, -23, -59, -59, -72 + 1.0 / 3600},
        {"0.9 s", TimeSpan::FromSeconds(0.9), 0, 0, 0, 0, 0.9 / 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.span.Days(), c.days);
        EXPECT_EQ(c.span.Hours(), c.hours);
        EXPECT_EQ(c.span.Minutes(), c.minutes);
        EXPECT_EQ(c.span.Seconds(), c.seconds);
        EXPECT_NEAR(c.span.TotalHours(), c.totalHours, 1e-9);
    }
}

TEST(TimeSpanTest, MaxValueIsTheLargestSpan) {
    const TimeSpan m = TimeSpan::MaxValue;
    EXPECT_EQ(m.Days(), 10675199);
    EXPECT_EQ(m.Hours(), 2);
    EXPECT_EQ(m.Minutes(), 48);
    EXPECT_EQ(m.Seconds(), 5);
    // The part below a whole second, in ticks, is what the largest 64-bit count leaves over. The
    // FromHours check below shows that a value out of range gives MaxValue instead of overflowing.
    EXPECT_EQ(m.Ticks() % TimeSpan::TicksPerSecond, 4775807);
    EXPECT_NEAR(m.TotalHours(), 256204778.8, 0.1);
    EXPECT_EQ(TimeSpan::FromHours(1e300), TimeSpan::MaxValue);
}

TEST(TimeSpanTest, FromDurationKeepsSignAndTruncatesBelowATick) {
    using namespace std::chrono;
    EXPECT_EQ(TimeSpan::FromDuration(minutes(-90)), TimeSpan(-1, -30, 0));
    // A tick is 100 ns, so 250 ns is 2.5 ticks and becomes 2; -250 ns becomes -2, not the -3 of
    // rounding down.
    EXPECT_EQ(TimeSpan::FromDuration(nanoseconds(250)).Ticks(), 2);
    EXPECT_EQ(TimeSpan::FromDuration(nanoseconds(-250)).Ticks(), -2);
    EXPECT_EQ(TimeSpan(1, 0, 0) - TimeSpan(0, 0, 1), TimeSpan(0, 59, 59));
    EXPECT_LT(-TimeSpan(0, 0, 1), TimeSpan::Zero);
}

}  // namespace
