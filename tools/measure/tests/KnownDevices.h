// Devices whose every figure is known in advance, for checking the bench.
#pragma once

#include <cmath>
#include <deque>
#include <random>
#include <vector>

#include "bench/Device.h"

namespace measure::testing {

constexpr double kRate = 44100.0;

// A wire with a delay: flat, distortion-free, no flutter.
class PureDelay : public Device {
public:
    explicit PureDelay(std::size_t samples) : line(samples, 0.0f) {}
    double sampleRate() const override { return kRate; }
    std::vector<float> run(const std::vector<float>& input) override {
        std::vector<float> output;
        output.reserve(input.size());
        for (float x : input) {
            line.push_back(x);
            output.push_back(line.front());
            line.pop_front();
        }
        return output;
    }

private:
    std::deque<float> line;
};

// y = x - c x^3: for x = A sin, the third harmonic is c A^3 / 4 and the
// fundamental A - 3 c A^3 / 4.
class Cubic : public Device {
public:
    explicit Cubic(double c_) : c(c_) {}
    double sampleRate() const override { return kRate; }
    std::vector<float> run(const std::vector<float>& input) override {
        std::vector<float> output;
        for (float x : input) output.push_back(static_cast<float>(x - c * static_cast<double>(x) * x * x));
        return output;
    }

private:
    double c;
};

// A wire that adds white noise of RMS `rms`: uniform samples from a fixed seed,
// so every run reads the same.
class AddsWhiteNoise : public Device {
public:
    explicit AddsWhiteNoise(double rms_) : rms(rms_) {}
    double sampleRate() const override { return kRate; }
    std::vector<float> run(const std::vector<float>& input) override {
        std::vector<float> output;
        output.reserve(input.size());
        // A uniform variable on [-1/2, 1/2) has variance 1/12.
        const double scale = rms * std::sqrt(12.0) / 4294967296.0;
        for (float x : input) {
            const double uniform = static_cast<double>(random()) - 2147483648.0;
            output.push_back(static_cast<float>(x + scale * uniform));
        }
        return output;
    }

private:
    double rms;
    std::mt19937 random{20251214u};
};

// One-pole low-pass (impulse-invariant): -3 dB near its corner.
class OnePoleLowpass : public Device {
public:
    explicit OnePoleLowpass(double cornerHz) : pole(std::exp(-2.0 * std::acos(-1.0) * cornerHz / kRate)) {}
    double sampleRate() const override { return kRate; }
    std::vector<float> run(const std::vector<float>& input) override {
        std::vector<float> output;
        for (float x : input) {
            state = (1.0 - pole) * x + pole * state;
            output.push_back(static_cast<float>(state));
        }
        return output;
    }

private:
    double pole;
    double state = 0.0;
};

// A wire whose gain swings as 1 + depth sin(2 pi rate t): a steady tone's
// level swings by 20 log10((1 + depth) / (1 - depth)) dB.
class GainWobble : public Device {
public:
    GainWobble(double depth_, double rateHz_) : depth(depth_), rateHz(rateHz_) {}
    double sampleRate() const override { return kRate; }
    std::vector<float> run(const std::vector<float>& input) override {
        std::vector<float> output;
        output.reserve(input.size());
        for (float x : input) {
            const double t = static_cast<double>(n++) / kRate;
            output.push_back(static_cast<float>(x * (1.0 + depth * std::sin(2.0 * std::acos(-1.0) * rateHz * t))));
        }
        return output;
    }

private:
    double depth;
    double rateHz;
    std::size_t n = 0;
};

// A tone at `carrierHz` whose frequency is f0 (1 + depth cos(2 pi rate t)):
// the speed deviation of a tape running with sinusoidal flutter.
inline std::vector<float> frequencyModulatedTone(double carrierHz, double depth, double modulationHz,
                                                 double seconds, double amplitude = 0.3) {
    const double pi = std::acos(-1.0);
    std::vector<float> tone;
    const auto count = static_cast<std::size_t>(seconds * kRate);
    for (std::size_t n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) / kRate;
        const double phase = 2.0 * pi * carrierHz * t +
                             carrierHz * depth / modulationHz * std::sin(2.0 * pi * modulationHz * t);
        tone.push_back(static_cast<float>(amplitude * std::sin(phase)));
    }
    return tone;
}

}  // namespace measure::testing
