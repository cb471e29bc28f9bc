// A host's threads at work on one instance at the same time: the audio thread
// processes through the effect record while other threads automate the
// controls, save and load chunks, and read display texts and values. Built
// with ThreadSanitizer this proves the sharing race-free; in every build the
// audio stays finite and every value read stays inside [0, 1].
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "PluginUnderTest.h"

using namespace reliability;

namespace {

#if defined(__SANITIZE_THREAD__)
constexpr int kAudioBlocks = 300;  // ThreadSanitizer slows everything tenfold
#else
constexpr int kAudioBlocks = 1500;
#endif

}  // namespace

TEST(ConcurrentHost, AudioWhileOtherThreadsAutomateSaveLoadAndRead) {
    auto host = startPlugin(48000.0f, 256);
    AEffect* effect = host->raw();
    std::atomic<bool> done{false};
    std::atomic<int> badValues{0};

    std::thread automation([&] {
        std::uint32_t state = 1;
        while (!done.load(std::memory_order_relaxed)) {
            state = state * 1664525u + 1013904223u;
            const auto index = static_cast<std::int32_t>(state >> 30);  // volume, drive, tape, power
            effect->setParameter(effect, index, static_cast<float>(state & 0xFFFF) / 65535.0f);
            for (std::int32_t i = 0; i < effect->numParams; ++i) {
                const float v = effect->getParameter(effect, i);
                if (!(v >= 0.0f && v <= 1.0f)) badValues.fetch_add(1);
            }
            std::this_thread::yield();
        }
    });

    std::thread chunks([&] {
        std::vector<std::uint8_t> copy;
        while (!done.load(std::memory_order_relaxed)) {
            void* chunk = nullptr;
            const VstIntPtr size = effect->dispatcher(effect, effGetChunk, 0, 0, &chunk, 0.0f);
            if (size > 0) {
                copy.assign(static_cast<const std::uint8_t*>(chunk), static_cast<const std::uint8_t*>(chunk) + size);
                effect->dispatcher(effect, effSetChunk, 0, size, copy.data(), 0.0f);
            }
            std::this_thread::yield();
        }
    });

    std::thread display([&] {
        char text[kVstMaxParamStrLen + 1];
        while (!done.load(std::memory_order_relaxed)) {
            for (std::int32_t i = 0; i < effect->numParams; ++i) {
                effect->dispatcher(effect, effGetParamDisplay, i, 0, text, 0.0f);
                if (std::memchr(text, '\0', sizeof text) == nullptr) badValues.fetch_add(1);
                const float v = effect->getParameter(effect, i);
                if (!(v >= 0.0f && v <= 1.0f)) badValues.fetch_add(1);
            }
            std::this_thread::yield();
        }
    });

    // The audio thread: music, with stretches of silence so that the engine
    // also falls asleep and wakes while the others work.
    const Stereo tones = music(256, 5);
    const Stereo zeros(256);
    Stereo out(256);
    bool finite = true;
    for (int b = 0; b < kAudioBlocks; ++b) {
        Stereo in = (b / 250) % 2 ? zeros : tones;
        float* inputs[2] = {in.left.data(), in.right.data()};
        float* outputs[2] = {out.left.data(), out.right.data()};
        effect->processReplacing(effect, inputs, outputs, 256);
        finite = finite && allFinite(out);
    }
    done = true;
    automation.join();
    chunks.join();
    display.join();
    EXPECT_TRUE(finite);
    EXPECT_EQ(badValues.load(), 0);
}
