// The host side of the fuzz targets: instances made through VSTPluginMain
// (linked in, not loaded, so that the fuzzer sees coverage of the plug-in),
// a host callback that answers like a real host, and the checks every target
// applies to what comes out of processReplacing.
#pragma once

#include <cstdint>
#include <vector>

#include "host/vst24.h"

namespace fuzz {

// Prints what failed and aborts: the fuzzer records the input as a crash.
[[noreturn]] void fail(const char* what);
inline void check(bool condition, const char* what) {
    if (!condition) fail(what);
}

// One plug-in instance, closed with effClose when it goes out of scope.
class Instance {
public:
    // withHost false hands the entry point a null host callback.
    explicit Instance(bool withHost = true);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    AEffect* effect() const { return record; }
    VstIntPtr dispatch(std::int32_t opcode, std::int32_t index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
    // effClose now; later calls go to a fresh instance.
    void reopen();

private:
    bool host;
    AEffect* record = nullptr;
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
    void process(AEffect* effect, std::vector<float>& left, std::vector<float>& right, bool inPlace);

private:
    std::vector<float> outLeft;
    std::vector<float> outRight;
    std::int64_t position = 0;
    std::int64_t lastBadInput = -1000000;
};

}  // namespace fuzz
