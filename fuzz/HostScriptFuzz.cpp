// Fuzz target: a host script. Parameter sets, chunk loads, sample-rate and
// block-size changes, activation and processReplacing of arbitrary lengths
// (up to 8192 frames in a long input, see FrameBudget) with hostile signals, in
// any order, through the effect record. Output must stay finite except where the dry path passes a
// non-finite input through.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "Digest.h"
#include "engine/PublishedParameters.h"
#include "FrameBudget.h"
#include "FuzzBytes.h"
#include "FuzzHost.h"
#include "FuzzSignal.h"

namespace {

// Block lengths less one. A long input's frames let the engine fall asleep at
// low rates.
constexpr fuzz::AudioLimits kShortInput{511, 512};
// A long input may run blocks of up to 8192 frames, at most two of them within its 16384 frames. A
// short input's single 512-frame run uses its whole budget.
constexpr fuzz::AudioLimits kLongInput{8191, 16384};
// Steps one input may take (fuzz::Instance also bounds its rate, block-size and
// activation requests).
constexpr int kStepsPerInput = 200;

// Common rates, plus zero, negative, very low, fractional, NaN and infinite ones.
constexpr float kRates[] = {8000.0f, 11025.0f, 22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f,
                            96000.0f, 176400.0f, 192000.0f, 384000.0f, 0.0f, -44100.0f, 1000.0f,
                            1000.5f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
// Sizes around 64 and powers of two, plus zero, negative and the largest int32.
constexpr std::int32_t kBlockSizes[] = {1, 2, 63, 64, 65, 128, 512, 1024, 4096, 8192, 65536, 0, -1,
                                        std::numeric_limits<std::int32_t>::max()};
// Values inside and outside [0, 1], NaN, infinity and a float denormal.
constexpr float kValues[] = {0.0f, 1.0f, 0.5f, 0.25f, 0.75f, -0.2f, 1.5f,
                             std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), 1e-40f};

// Picks by one byte modulo the table length. With the 17 rates, byte 20 picks entry 3, which is
// 32000.
template <typename T, std::size_t N>
T pick(const T (&table)[N], fuzz::FuzzBytes& in) {
    return table[in.byte() % N];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzBytes in(data, size);
    const std::uint8_t head = in.byte();
    // Heads divisible by 4 run without a host callback. Heads of 0xFC and above also mark the
    // input long, so 252 is long with no host.
    fuzz::Instance& instance = fuzz::Instance::renewed(head % 4 != 0);
    fuzz::FrameBudget budget(fuzz::FrameBudget::marksLong(head), kShortInput, kLongInput);
    fuzz::SignalCheck signal;
    std::vector<float> left, right;
    // The loop stops when the bytes run out or after kStepsPerInput steps. Selectors 5 to 7 make
    // about three steps in ten process audio.
    for (int steps = 0; !in.empty() && steps < kStepsPerInput; ++steps) {
        switch (in.byte() % 10) {
            case 0: {
                const std::int32_t index = static_cast<std::int32_t>(in.byte() % (ferrowind::kParameterCount + 2)) - 1;  // one past each end
                // A first byte below 200 picks from kValues. Otherwise the next four raw bytes
                // give any float, NaN included.
                const float value = in.byte() < 200 ? pick(kValues, in) : in.value<float>();
                instance.effect()->setParameter(instance.effect(), index, value);
                break;
            }
            case 1: {
                std::size_t length = 0;
                // An even count of up to 510 bytes is taken straight from the input as the chunk,
                // fewer if the input runs short.
                const std::uint8_t* bytes = in.take(in.byte() * 2u, length);
                std::vector<std::uint8_t> chunk(bytes, bytes + length);
                instance.dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data(), 0.0f);
                break;
            }
            case 2: {
                // A byte below 220 picks from the table. Otherwise raw float bits give any rate.
                const float rate = in.byte() < 220 ? pick(kRates, in) : in.value<float>();
                instance.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
                break;
            }
            case 3: {
                const std::int32_t length = in.byte() < 220 ? pick(kBlockSizes, in) : in.value<std::int32_t>();
                instance.dispatch(effSetBlockSize, 0, length, nullptr, 0.0f);
                break;
            }
            // The low bit chooses switching on or off. Instance stops passing on switch-ons after
            // the fourth.
            case 4: instance.dispatch(effMainsChanged, 0, in.byte() & 1, nullptr, 0.0f); break;
            case 5:
            case 6:
            case 7: {
                const std::uint8_t shape = in.byte();
                const std::uint32_t n = 1 + budget.length(in);
                // Once a run does not fit the budget, the whole input ends, not just this step.
                if (!budget.spend(n)) return 0;
                const auto kind = static_cast<fuzz::SignalKind>(in.byte() % static_cast<int>(fuzz::SignalKind::Count));
                fuzz::fillSignal(kind, in.byte(), static_cast<std::size_t>(n), left, right);
                // The low bit of shape chooses in-place processing.
                signal.process(instance, left, right, shape & 1);
                break;
            }
            case 8: {
                void* chunk = nullptr;
                const VstIntPtr bytes = instance.dispatch(effGetChunk, 0, 0, &chunk, 0.0f);
                std::vector<std::uint8_t> copy(static_cast<std::size_t>(bytes));
                // Every byte the plug-in reports is read, so the chunk must be as long as its size
                // says.
                if (bytes > 0) std::memcpy(copy.data(), chunk, copy.size());
                fuzz::Digest::record(copy.data(), copy.size());
                break;
            }
            case 9: {
                const std::int32_t index = static_cast<std::int32_t>(in.byte() % (ferrowind::kParameterCount + 2)) - 1;  // one past each end
                // The buffer is zero-filled and one longer than the limit, and it is recorded
                // whole.
                char display[kVstMaxParamStrLen + 1] = {};
                instance.dispatch(effGetParamDisplay, index, 0, display, 0.0f);
                const float value = instance.effect()->getParameter(instance.effect(), index);
                // Whatever setParameter received, such as NaN or 1.5, and even for an index
                // outside the range, the value read back must lie in [0, 1].
                fuzz::check(value >= 0.0f && value <= 1.0f, "parameter value outside [0, 1]");
                fuzz::Digest::record(value);
                fuzz::Digest::record(display);
                break;
            }
        }
    }
    return 0;
}
