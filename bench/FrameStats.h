#pragma once
// Per-frame figures summed as they come, so a long run costs the same few kilobytes as a short
// one: the count, mean and max are exact; percentiles come from a fixed histogram, exact to one
// `unit` below 1,024 units and within 1 % above.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace bench {

class FrameHistogram {
public:
    explicit FrameHistogram(double unit = 1.0) : _unit(unit) {}

    void Add(double v) {
        v = std::max(0.0, v);
        ++_counts[Bucket(v / _unit)];
        ++_count;
        _sum += v;
        _max = std::max(_max, v);
    }
    void Merge(const FrameHistogram& other) {
        for (size_t i = 0; i < kBuckets; ++i) _counts[i] += other._counts[i];
        _count += other._count;
        _sum += other._sum;
        _max = std::max(_max, other._max);
    }

    uint64_t count() const { return _count; }
    double mean() const { return _count ? _sum / static_cast<double>(_count) : 0.0; }
    double max() const { return _max; }
    /// Values below one unit (for allocation counts: frames that allocated nothing).
    uint64_t countBelowOne() const { return _counts[0]; }

    /// The value at rank p * (count - 1), rounded, as a sorted list would give it. Below 1,024
    /// units it is the value rounded down to a unit; above, the middle of its 1 % bucket; never
    /// above the max.
    double Percentile(double p) const {
        if (_count == 0) return 0.0;
        uint64_t rank = static_cast<uint64_t>(p * static_cast<double>(_count - 1) + 0.5);
        uint64_t seen = 0;
        for (size_t i = 0; i < kBuckets; ++i) {
            seen += _counts[i];
            if (seen > rank) return std::min(_max, Value(i) * _unit);
        }
        return _max;
    }

private:
    static constexpr double kLinear = 1024.0;
    static constexpr double kStep = 1.01;
    // Linear buckets, then 1 % steps up to about 1e12.
    static constexpr size_t kBuckets = 1024 + 2100;

    static size_t Bucket(double v) {
        if (v < kLinear) return static_cast<size_t>(v);
        double k = std::log(v / kLinear) / std::log(kStep);
        return std::min(kBuckets - 1, 1024 + static_cast<size_t>(k));
    }
    static double Value(size_t bucket) {
        if (bucket < 1024) return static_cast<double>(bucket);
        double k = static_cast<double>(bucket - 1024);
        return kLinear * std::pow(kStep, k + 0.5);
    }

    double _unit;
    std::array<uint32_t, kBuckets> _counts{};
    uint64_t _count = 0;
    double _sum = 0.0;
    double _max = 0.0;
};

}  // namespace bench
