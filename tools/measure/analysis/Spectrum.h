// Power spectrum of a windowed stretch of signal, read as the amplitude of a
// sinusoid within a band of bins.
//
// Tones through a tape machine are frequency- and amplitude-modulated, so their
// energy spreads over a few hertz to a few hundred hertz around the nominal
// frequency. Summing the power of every bin in a band around the nominal
// frequency reads the whole component whatever its spread; a single-bin reading
// (Goertzel) would under-read a fluttering tone.
#pragma once

#include <cstddef>
#include <vector>

namespace measure {

class Spectrum {
public:
    // Transforms `samples` (size a power of two) under a 4-term Blackman-Harris
    // window, whose side lobes (-92 dB) set the floor of every reading.
    Spectrum(const float* samples, std::size_t count, double sampleRate);

    // Peak amplitude of a sinusoid whose energy lies within centre +- halfWidth Hz.
    // The band is widened to the window's main lobe (+-4 bins) when narrower.
    double amplitude(double centre, double halfWidth) const;

    // The bins of that band, first to last inclusive, within 0 .. N/2.
    struct BinRange {
        std::size_t first = 0;
        std::size_t last = 0;
    };
    BinRange band(double centre, double halfWidth) const;

    // |X[k]|^2 for k = 0 .. N/2.
    const std::vector<double>& binPowers() const { return power; }
    // The mean square of the signal whose spectrum holds `powerSum` in its
    // positive bins: a sine of peak A gives A^2 / 2, white noise its variance.
    double meanSquare(double powerSum) const;

    double binWidth() const { return sampleRate / static_cast<double>(size); }

private:
    std::vector<double> power;  // |X[k]|^2 for k = 0 .. N/2
    std::size_t size;
    double sampleRate;
    double windowPower;  // sum of the squared window
};

}  // namespace measure
