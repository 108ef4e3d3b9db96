/*
 * Keeps a token bucket per client address in one map under one mutex. Take refills the address's
 * bucket from the time elapsed and then spends one token. Once the map holds 4096 addresses,
 * adding a new one first drops every bucket that is full again.
 */
#include "songbook/RateLimiter.h"

#include <algorithm>
#include <chrono>

namespace {

// Past this many addresses, the full buckets are dropped: a full bucket
// means the same as no bucket.
constexpr std::size_t kForgetAbove = 4096;

} // namespace

RateLimiter::RateLimiter(Rate rate, NowMs now)
    : m_rate(rate)
    , m_now(std::move(now))
{
}

void RateLimiter::Refill(Bucket& bucket, std::int64_t nowMs) const
{
    // A clock reading earlier than lastMs counts as no time passed. With perMinute 60, 500 ms adds
    // 0.5 tokens, capped at burst.
    const auto elapsed = static_cast<double>(std::max<std::int64_t>(0, nowMs - bucket.lastMs));
    bucket.tokens = std::min(m_rate.burst, bucket.tokens + elapsed * m_rate.perMinute / 60000.0);
    bucket.lastMs = nowMs;
}

bool RateLimiter::Take(std::string_view address)
{
    // The clock is read before the lock is taken, so a call that waited for the lock refills from
    // that earlier time, which the clamp above then treats as zero.
    const std::int64_t nowMs = m_now();
    const std::lock_guard lock(m_mutex);
    auto found = m_buckets.find(std::string(address));
    if (found == m_buckets.end()) {
        if (m_buckets.size() >= kForgetAbove)
            ForgetFullBuckets(nowMs);
        // A new address starts with a full bucket.
        found = m_buckets.emplace(std::string(address), Bucket { m_rate.burst, nowMs }).first;
    }
    Bucket& bucket = found->second;
    Refill(bucket, nowMs);
    if (bucket.tokens < 1.0)
        return false;
    bucket.tokens -= 1.0;
    return true;
}

void RateLimiter::ForgetFullBuckets(std::int64_t nowMs)
{
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        Refill(it->second, nowMs);
        // Only buckets that are full after refilling are erased; if none are, the map grows past
        // kForgetAbove.
        it = it->second.tokens >= m_rate.burst ? m_buckets.erase(it) : std::next(it);
    }
}

std::size_t RateLimiter::AddressCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_buckets.size();
}

std::int64_t SteadyNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
