#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

// A token bucket per client address: each address may take burst tokens at
// once and earns them back at perMinute tokens a minute. Past that its calls
// are refused until it has earned a token again. Safe to call from several
// threads.
class RateLimiter final {
public:
    struct Rate {
        double burst = 1;
        double perMinute = 60;
    };
    // Milliseconds since an arbitrary start, never going back.
    using NowMs = std::function<std::int64_t()>;

    RateLimiter(Rate rate, NowMs now);

    // Takes one token for the address; false when it has none left.
    bool Take(std::string_view address);

    // The addresses it remembers; an address whose bucket has filled up again
    // is forgotten once many are remembered.
    std::size_t AddressCount() const;

private:
    struct Bucket {
        double tokens = 0;
        std::int64_t lastMs = 0;
    };

    void Refill(Bucket& bucket, std::int64_t nowMs) const;
    void ForgetFullBuckets(std::int64_t nowMs);

    const Rate m_rate;
    const NowMs m_now;
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
};

// Milliseconds of the system's steady clock.
std::int64_t SteadyNowMs();
