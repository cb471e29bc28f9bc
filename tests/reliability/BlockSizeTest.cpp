// With steady controls the output does not depend on how the host cuts the
// audio into blocks: every block size from 1 to 65536, blocks longer than the
// size announced, and a different size every block give the same samples as
// one reference cut, bit for bit, and they are finite.
//
// Sweeping all 65536 sizes one by one would take hours; the sweep takes the
// sizes where block handling changes: 1 to 8, every power of two with its
// neighbours (the 64-sample runs, the 16-sample control ticks, the dry ring of
// 8192 and beyond), and primes that share no factor with any of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "PluginUnderTest.h"

using namespace reliability;

namespace {

#ifdef RELIABILITY_SHORT_SWEEPS
// Under qemu or a sanitizer: fewer sizes, and less audio for the small ones
// (four blocks, at least 8192 samples), still past 65536 once.
constexpr std::size_t kFrames = 70000;
std::size_t framesFor(std::int32_t size) {
    return std::min(kFrames, std::max<std::size_t>(8192, 4 * static_cast<std::size_t>(size)));
}
const std::vector<std::int32_t> kSizes = {1, 3, 15, 16, 17, 63, 64, 65, 127, 509, 1024, 4099,
                                          8191, 8192, 8193, 65536};
#else
constexpr std::size_t kFrames = 140000;
std::size_t framesFor(std::int32_t) { return kFrames; }
std::vector<std::int32_t> sweepSizes() {
    std::vector<std::int32_t> sizes = {1, 2, 3, 4, 5, 6, 7, 8};
    for (std::int32_t p = 16; p <= 65536; p *= 2) {
        sizes.insert(sizes.end(), {p - 1, p});
        if (p < 65536) sizes.push_back(p + 1);
    }
    for (std::int32_t prime : {13, 97, 191, 257 + 6, 509, 1021, 4099, 8209, 30011, 65521}) sizes.push_back(prime);
    return sizes;
}
const std::vector<std::int32_t> kSizes = sweepSizes();
#endif

constexpr float kRate = 48000.0f;

const Stereo& input() {
    static const Stereo in = music(kFrames, 7);
    return in;
}

// The reference: 64-sample blocks, announced as 64.
const Stereo& reference() {
    static const Stereo out = [] {
        auto effect = startPlugin(kRate, 64);
        return run(*effect, input(), {64});
    }();
    return out;
}

Stereo inputPrefix(std::size_t n) {
    Stereo prefix(n);
    std::copy_n(input().left.begin(), n, prefix.left.begin());
    std::copy_n(input().right.begin(), n, prefix.right.begin());
    return prefix;
}

// Compares the output with the start of the reference.
void expectSameAsReference(const Stereo& out, const char* what) {
    ASSERT_TRUE(allFinite(out)) << what;
    std::size_t firstDifference = SIZE_MAX;
    for (std::size_t i = 0; i < out.size() && firstDifference == SIZE_MAX; ++i) {
        if (out.left[i] != reference().left[i] || out.right[i] != reference().right[i]) firstDifference = i;
    }
    EXPECT_EQ(firstDifference, SIZE_MAX) << what << ": output differs from sample " << firstDifference;
}

}  // namespace

TEST(BlockSizes, EverySizeGivesTheSameOutput) {
    ASSERT_GT(peak(reference()), 0.05f);
    for (std::int32_t size : kSizes) {
        SCOPED_TRACE(testing::Message() << "block size " << size);
        auto effect = startPlugin(kRate, size);
        expectSameAsReference(run(*effect, inputPrefix(framesFor(size)), {size}), "announced and used");
    }
}

TEST(BlockSizes, BlocksLongerThanAnnounced) {
    for (std::int32_t size : {65, 512, 8193, 65536}) {
        SCOPED_TRACE(testing::Message() << "block size " << size);
        auto effect = startPlugin(kRate, 64);
        expectSameAsReference(run(*effect, input(), {size}), "announced 64");
    }
}

TEST(BlockSizes, ADifferentSizeEveryBlock) {
    std::mt19937 random(2024);
    std::uniform_int_distribution<std::int32_t> small(1, 700);
    std::uniform_int_distribution<std::int32_t> large(1, 20000);
    std::vector<std::int32_t> sizes;
    for (int i = 0; i < 200; ++i) sizes.push_back(i % 5 == 4 ? large(random) : small(random));
    auto effect = startPlugin(kRate, 512);
    expectSameAsReference(run(*effect, input(), sizes), "random sizes");
}
