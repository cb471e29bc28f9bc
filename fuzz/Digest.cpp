/*
 * Folds every recorded byte into a 64-bit FNV-1a hash, but only between start and stop. start
 * resets the hash to the offset basis, and result reads the hash at any time.
 */
#include "Digest.h"

namespace fuzz {

bool Digest::on = false;
std::uint64_t Digest::hash = 0;

namespace {
// FNV-1a, 64 bits.
constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t kPrime = 1099511628211ull;
}  // namespace

void Digest::start() {
    on = true;
    hash = kOffsetBasis;
}

void Digest::stop() { on = false; }

std::uint64_t Digest::result() { return hash; }

void Digest::record(const void* data, std::size_t size) {
    if (!on) return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Each byte is XORed in and then multiplied by the prime, wrapping modulo 2^64.
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * kPrime;
}

}  // namespace fuzz
