#include "DemoSignal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBeatsPerMinute = 96.0;
constexpr int kBars = 4;
constexpr int kBeatsPerBar = 4;
constexpr double kPeakLevel = 0.7;  // about -3 dBFS, leaving the drive control room to push

double noteFrequency(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

// Small, fast and the same everywhere, unlike std::rand.
class NoiseSource {
public:
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_ = 0x1234567u;
};

struct Stereo {
    std::vector<double> left, right;
    explicit Stereo(std::size_t frames) : left(frames, 0.0), right(frames, 0.0) {}
};

// Six harmonics falling as 1/h: a mellow sawtooth. sin(h·x) comes from the
// recurrence sin((h+1)x) = 2 cos(x) sin(hx) − sin((h−1)x), one sine per sample.
double softSaw(double phase) {
    const double s1 = std::sin(phase);
    const double twoCos = 2.0 * std::cos(phase);
    double previous = 0.0, current = s1, sum = s1;
    for (int h = 2; h <= 6; ++h) {
        const double next = twoCos * current - previous;
        previous = current;
        current = next;
        sum += current / h;
    }
    return sum;
}

void addChord(Stereo& out, int rate, std::size_t start, std::size_t length, const int (&notes)[3]) {
    const double attack = 0.03 * rate, release = 0.25 * rate;
    for (int note : notes) {
        const double frequency = noteFrequency(note);
        for (std::size_t i = 0; i < length && start + i < out.left.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            const double fromEnd = static_cast<double>(length - i);
            const double envelope = std::min({1.0, static_cast<double>(i) / attack, fromEnd / release});
            // The right voice is detuned by a few cents for width.
            out.left[start + i] += 0.07 * envelope * softSaw(2.0 * kPi * frequency * t);
            out.right[start + i] += 0.07 * envelope * softSaw(2.0 * kPi * frequency * 1.002 * t);
        }
    }
}

void addBassNote(Stereo& out, int rate, std::size_t start, std::size_t length, int note) {
    const double frequency = noteFrequency(note);
    for (std::size_t i = 0; i < length && start + i < out.left.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double envelope = std::exp(-t * 6.0) * std::min(1.0, static_cast<double>(length - i) / (0.01 * rate));
        const double phase = 2.0 * kPi * frequency * t;
        const double value = 0.35 * envelope * (std::sin(phase) + 0.3 * std::sin(2.0 * phase));
        out.left[start + i] += value;
        out.right[start + i] += value;
    }
}

void addKick(Stereo& out, int rate, std::size_t start, NoiseSource& noise) {
    const std::size_t length = static_cast<std::size_t>(0.3 * rate);
    double phase = 0.0;
    for (std::size_t i = 0; i < length && start + i < out.left.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        phase += 2.0 * kPi * (45.0 + 80.0 * std::exp(-t * 30.0)) / rate;
        const double value = 0.6 * std::exp(-t * 9.0) * std::sin(phase) + 0.15 * std::exp(-t * 400.0) * noise.next();
        out.left[start + i] += value;
        out.right[start + i] += value;
    }
}

void addSnare(Stereo& out, int rate, std::size_t start, NoiseSource& noise) {
    const std::size_t length = static_cast<std::size_t>(0.25 * rate);
    for (std::size_t i = 0; i < length && start + i < out.left.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double value = 0.3 * std::exp(-t * 22.0) * noise.next() +
                             0.15 * std::exp(-t * 30.0) * std::sin(2.0 * kPi * 190.0 * t);
        out.left[start + i] += value;
        out.right[start + i] += value;
    }
}

// The difference of two noise samples tilts the burst toward the treble.
void addHat(Stereo& out, int rate, std::size_t start, double level, NoiseSource& noise) {
    const std::size_t length = static_cast<std::size_t>(0.06 * rate);
    double previous = 0.0;
    for (std::size_t i = 0; i < length && start + i < out.left.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double white = noise.next();
        const double value = level * std::exp(-t * 70.0) * (white - previous);
        previous = white;
        out.left[start + i] += 0.6 * value;
        out.right[start + i] += value;
    }
}

}  // namespace

DemoSignal::DemoSignal(int sampleRate) : sampleRate_(sampleRate) {
    const double beatSeconds = 60.0 / kBeatsPerMinute;
    const auto beat = [&](double beats) { return static_cast<std::size_t>(beats * beatSeconds * sampleRate); };
    const std::size_t frames = beat(kBars * kBeatsPerBar);
    Stereo mix(frames);
    NoiseSource noise;

    const int chords[kBars][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int roots[kBars] = {36, 33, 41, 43};
    // Root, root, octave, root, fifth, root, octave, fifth (in eighths).
    const int bassSteps[8] = {0, 0, 12, 0, 7, 0, 12, 7};

    for (int bar = 0; bar < kBars; ++bar) {
        const double barStart = bar * kBeatsPerBar;
        addChord(mix, sampleRate, beat(barStart), beat(kBeatsPerBar), chords[bar]);
        for (int eighth = 0; eighth < 8; ++eighth) {
            const double at = barStart + eighth * 0.5;
            addBassNote(mix, sampleRate, beat(at), beat(0.45), roots[bar] + bassSteps[eighth]);
            addHat(mix, sampleRate, beat(at), eighth % 2 == 0 ? 0.12 : 0.07, noise);
        }
        addKick(mix, sampleRate, beat(barStart), noise);
        addKick(mix, sampleRate, beat(barStart + 2.0), noise);
        if (bar % 2 == 1) addKick(mix, sampleRate, beat(barStart + 2.5), noise);
        addSnare(mix, sampleRate, beat(barStart + 1.0), noise);
        addSnare(mix, sampleRate, beat(barStart + 3.0), noise);
    }

    double peak = 0.0;
    for (std::size_t i = 0; i < frames; ++i) peak = std::max({peak, std::fabs(mix.left[i]), std::fabs(mix.right[i])});
    const double gain = peak > 0.0 ? kPeakLevel / peak : 0.0;
    samples_.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        samples_[2 * i] = static_cast<float>(mix.left[i] * gain);
        samples_[2 * i + 1] = static_cast<float>(mix.right[i] * gain);
    }
}

std::int64_t DemoSignal::read(float* interleaved, std::int64_t count) {
    const std::size_t available = samples_.size() / 2 - position_;
    const std::size_t n = std::min(available, static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    std::memcpy(interleaved, samples_.data() + 2 * position_, n * 2 * sizeof(float));
    position_ += n;
    return static_cast<std::int64_t>(n);
}
