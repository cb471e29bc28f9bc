// The host side of the fuzz targets: an instance made through VSTPluginMain
// (linked in, not loaded, so that the fuzzer sees coverage of the plug-in),
// a host callback that answers like a real host, and the checks every target
// applies to what comes out of processReplacing.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ReusedEngine.h"
#include "host/vst24.h"

namespace fuzz {

// Prints what failed and aborts: the fuzzer records the input as a crash.
[[noreturn]] void fail(const char* what);
inline void check(bool condition, const char* what) {
    if (!condition) fail(what);
}

// The run's plug-in instance. Every input starts with renewed(), which brings
// it back to the state of a new instance (see ReusedEngine.h), so that an input
// behaves as if it ran alone. Blocks and activations go through process and
// dispatch, which keep the reuse exact: when a block or an activation is about
// to prepare the engine for a rate and block size another engine of the run is
// already prepared for, the input carries on in that one. effect() may
// therefore change at any block or activation.
//
// An input may change the rate or the block size twice and switch the plug-in
// on four times; later such requests are not passed on. Each makes the engine
// prepare or reset anew, which clears rings of up to millions of samples: the
// costliest requests a host has, and a few already reach every state they lead to.
class Instance {
public:
    // withHost false: the instance behaves as one made with a null host callback.
    static Instance& renewed(bool withHost = true);
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    AEffect* effect() const { return slots[current].record; }
    VstIntPtr dispatch(std::int32_t opcode, std::int32_t index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
    void process(float** inputs, float** outputs, std::int32_t frames);
    // As if closed and opened anew with the same host.
    void reopen();

private:
    // Engines kept, each prepared for other values.
    static constexpr std::size_t kSlots = 16;
    static constexpr int kChangesPerInput = 2;
    static constexpr int kActivationsPerInput = 4;
    struct Slot {
        AEffect* record = nullptr;
        std::optional<ReusedEngine> engine;
        std::uint64_t lastUse = 0;
    };

    Instance();
    ~Instance();
    void addSlot();
    ReusedEngine& engine() { return *slots[current].engine; }
    void beforePreparing(const Preparation& wanted);

    std::vector<Slot> slots;
    std::size_t current = 0;
    std::uint64_t uses = 0;
    int changes = 0;
    int activations = 0;
};

// Stereo input and output of one processReplacing call, with the check that
// output is finite wherever it may be. The power switch's dry path passes the
// input through unchanged, delayed by the latency, so a non-finite input sample
// may come out up to kDryReach samples later; everywhere else the output must
// be finite.
class SignalCheck {
public:
    static constexpr std::int64_t kDryReach = 127;

    // Runs processReplacing on `input` (2 channels of equal length); inPlace
    // processes in the input buffers themselves.
    void process(Instance& instance, std::vector<float>& left, std::vector<float>& right, bool inPlace);

    // The check alone, for a block another boundary processed, and the block's
    // output recorded in the digest. The inputs are the input as it was
    // before processing.
    void checkBlock(const float* inputLeft, const float* inputRight, const float* outputLeft,
                    const float* outputRight, std::size_t frames);

private:
    std::vector<float> inLeft;
    std::vector<float> inRight;
    std::vector<float> outLeft;
    std::vector<float> outRight;
    std::int64_t position = 0;
    std::int64_t lastBadInput = -1000000;
};

}  // namespace fuzz
