/*
 * Tests a per-address token bucket, RateLimiter, against a millisecond clock the fixture owns.
 * Each test moves nowMs between calls to Take. The cases cover using up the burst, the exact
 * moment a token returns, separate buckets per address, a long pause capped at the burst, a clock
 * running backwards, and forgetting addresses whose buckets have refilled.
 */
#include <gtest/gtest.h>

#include "songbook/RateLimiter.h"

namespace {

class RateLimiterTest : public ::testing::Test {
protected:
    std::int64_t nowMs = 1000;
    // The lambda captures this, so the limiter reads nowMs at every call, and tests move time just
    // by changing the field.
    RateLimiter limiter { { 3, 6 }, [this] { return nowMs; } }; // 3 at once, one per 10 s
};

TEST_F(RateLimiterTest, AnAddressTakesItsBurstThenWaitsForTheNextToken)
{
    EXPECT_TRUE(limiter.Take("10.0.0.1"));
    EXPECT_TRUE(limiter.Take("10.0.0.1"));
    EXPECT_TRUE(limiter.Take("10.0.0.1"));
    EXPECT_FALSE(limiter.Take("10.0.0.1"));
    // After 9999 ms the next token is still 1 ms short, so Take fails. One more millisecond
    // completes it, and it is spent at once, so the Take after that fails again.
    nowMs += 9999;
    EXPECT_FALSE(limiter.Take("10.0.0.1"));
    nowMs += 1;
    EXPECT_TRUE(limiter.Take("10.0.0.1"));
    EXPECT_FALSE(limiter.Take("10.0.0.1"));
}

TEST_F(RateLimiterTest, EachAddressHasABucketOfItsOwn)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.Take("10.0.0.1"));
    EXPECT_FALSE(limiter.Take("10.0.0.1"));
    EXPECT_TRUE(limiter.Take("10.0.0.2"));
}

TEST_F(RateLimiterTest, ALongPauseGivesBackTheBurstAndNoMore)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.Take("10.0.0.1"));
    // An hour would earn hundreds of tokens, but the bucket holds at most the burst of 3, so the
    // fourth Take is refused.
    nowMs += 3600 * 1000;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.Take("10.0.0.1"));
    EXPECT_FALSE(limiter.Take("10.0.0.1"));
}

TEST_F(RateLimiterTest, AClockThatGoesBackGivesNoTokens)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.Take("10.0.0.1"));
    // With the bucket empty, moving the clock back 500 s earns nothing, so Take still fails.
    nowMs -= 500000;
    EXPECT_FALSE(limiter.Take("10.0.0.1"));
}

TEST_F(RateLimiterTest, ManyAddressesAreForgottenOnceTheirBucketsHaveFilled)
{
    // 5000 distinct addresses each spend one token. After 60 s every bucket is full again, and the
    // Take on a fresh address gives the limiter a chance to drop them. Only "fewer than 5000" is
    // asserted, not how many are kept.
    for (int i = 0; i < 5000; ++i)
        limiter.Take("10.1." + std::to_string(i));
    nowMs += 60000;
    limiter.Take("10.2.0.1");
    EXPECT_LT(limiter.AddressCount(), 5000u);
}

} // namespace
