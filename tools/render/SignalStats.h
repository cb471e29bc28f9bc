// Peak and RMS level of everything that passed, over all channels, and how
// much of it lay beyond full scale.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

class SignalStats {
public:
    void add(const float* samples, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const double x = samples[i];
            peak_ = std::max(peak_, std::fabs(x));
            sumOfSquares_ += x * x;
            if (std::fabs(x) > 1.0) ++clipped_;
        }
        count_ += count;
    }

    // -infinity for silence.
    double peakDbfs() const { return 20.0 * std::log10(peak_); }
    // Samples beyond full scale, which an integer file cannot hold.
    std::uint64_t clippedSamples() const { return clipped_; }
    double rmsDbfs() const { return count_ == 0 ? -INFINITY : 10.0 * std::log10(sumOfSquares_ / double(count_)); }

private:
    double peak_ = 0.0;
    double sumOfSquares_ = 0.0;
    std::uint64_t count_ = 0;
    std::uint64_t clipped_ = 0;
};
