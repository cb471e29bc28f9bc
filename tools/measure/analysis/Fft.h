// In-place radix-2 FFT, double precision: the one transform the analysis needs.
#pragma once

#include <complex>
#include <vector>

namespace measure {

// Forward transform, X[k] = sum x[n] e^(-2 pi i k n / N), no scaling.
// The size must be a power of two; anything else throws std::invalid_argument.
void fft(std::vector<std::complex<double>>& data);

bool isPowerOfTwo(std::size_t n);
std::size_t nextPowerOfTwo(std::size_t n);

}  // namespace measure
