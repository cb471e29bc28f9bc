/*
 * Iterative radix-2 FFT: a bit-reversal permutation puts the input in the order the butterflies
 * need, then stages of length 2, 4, ..., n combine pairs of half-size transforms in place.
 * nextPowerOfTwo returns the smallest power of two not below n, and 1 for 0.
 */
#include "analysis/Fft.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace measure {

bool isPowerOfTwo(std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }

std::size_t nextPowerOfTwo(std::size_t n) {
    std::size_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

void fft(std::vector<std::complex<double>>& data) {
    const std::size_t n = data.size();
    if (!isPowerOfTwo(n)) throw std::invalid_argument("fft: size is not a power of two");

    // j holds i with its bits reversed, counted up from the top bit; for n = 8, i = 1 and 3 give j
    // = 4 and 6, and swapping only when i < j exchanges each pair once.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(data[i], data[j]);
    }

    const double pi = std::acos(-1.0);
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::size_t half = length / 2;
        // Twiddles from sin/cos per index rather than by recurrence: the error
        // stays at rounding level for the 2^15..2^17 sizes used here.
        std::vector<std::complex<double>> twiddle(half);
        for (std::size_t k = 0; k < half; ++k) {
            const double angle = -2.0 * pi * static_cast<double>(k) / static_cast<double>(length);
            twiddle[k] = {std::cos(angle), std::sin(angle)};
        }
        for (std::size_t start = 0; start < n; start += length) {
            for (std::size_t k = 0; k < half; ++k) {
                const std::complex<double> a = data[start + k];
                const std::complex<double> b = data[start + k + half] * twiddle[k];
                data[start + k] = a + b;
                data[start + k + half] = a - b;
            }
        }
    }
}

}  // namespace measure
