// The processing frame: what happens around every call of process, and the
// lifecycle requests that decide when prepare and reset run.
//
// One block, in order:
//   1. flush-to-zero on (restored on every way out, exceptions included)
//   2. prepare if not prepared: with blockSize, or the block's count when the
//      announced size is not positive
//   3. reset if a program or chunk was applied since the last block
//   4. blockSize raised to a longer block (no new prepare: process must cope)
//   5. inbound events sorted stably by offset, 6. offsets clamped into the block
//   7. context filled, host transport asked for
//   8. outputs that are not also inputs cleared
//   9. outbound queue emptied, 10. process, 11. inbound queue emptied
//  12. outbound events handed to the host, 13. control register restored
//
// Nothing here allocates. No exception leaves the frame: a failed block is
// answered with silence, and a failed prepare leaves the instance unprepared so
// that the next block tries again.
#include <algorithm>
#include <cstring>

#include "framework/FlushToZero.h"
#include "framework/HostTransport.h"
#include "framework/MidiQueues.h"
#include "framework/Plugin.h"

namespace kesto {

namespace {

bool isInputPointer(const float* channel, float* const* inputs, std::int32_t numInputs) {
    if (inputs == nullptr) return false;
    for (std::int32_t i = 0; i < numInputs; ++i)
        if (inputs[i] == channel) return true;
    return false;
}

void clearOutputs(float* const* outputs, std::int32_t numOutputs, float* const* inputs, std::int32_t numInputs,
                  std::int32_t numSamples) {
    if (outputs == nullptr) return;
    for (std::int32_t c = 0; c < numOutputs; ++c) {
        float* channel = outputs[c];
        if (channel != nullptr && !isInputPointer(channel, inputs, numInputs))
            std::fill_n(channel, numSamples, 0.0f);
    }
}

// After a failure nothing the plug-in half wrote may reach the host, in place or not.
void silenceOutputs(float* const* outputs, std::int32_t numOutputs, std::int32_t numSamples) {
    if (outputs == nullptr) return;
    for (std::int32_t c = 0; c < numOutputs; ++c)
        if (outputs[c] != nullptr) std::fill_n(outputs[c], numSamples, 0.0f);
}

void prepareIfNeeded(Plugin& plugin, std::int32_t maxBlockSize) {
    if (plugin.prepared) return;
    plugin.prepare(maxBlockSize, plugin.sampleRate);
    plugin.prepared = true;  // only once prepare has returned
}

void runFrame(Plugin& plugin, float** inputs, float** outputs, std::int32_t numSamples) {
    prepareIfNeeded(plugin, plugin.blockSize > 0 ? plugin.blockSize : numSamples);

    // Acquire pairs with the writer's release store: the cells it wrote before
    // raising the flag are what this reset reads.
    if (plugin.stateChanged.exchange(false, std::memory_order_acq_rel)) plugin.reset();

    if (numSamples > plugin.blockSize) plugin.blockSize = numSamples;

    sortEventsByOffset(plugin.inboundEvents.data(), plugin.numInboundEvents);
    clampEventOffsets(plugin.inboundEvents.data(), plugin.numInboundEvents, numSamples);

    ProcessContext context;
    context.inputs = inputs;
    context.outputs = outputs;
    context.numInputs = plugin.numInputs;
    context.numOutputs = plugin.numOutputs;
    context.numSamples = numSamples;
    context.events = plugin.inboundEvents.data();
    context.numEvents = plugin.numInboundEvents;
    context.sampleRate = plugin.sampleRate;
    readHostTransport(plugin, context);

    clearOutputs(outputs, plugin.numOutputs, inputs, plugin.numInputs, numSamples);

    plugin.numOutboundEvents = 0;
    plugin.process(context);
    plugin.numInboundEvents = 0;

    deliverOutboundMidi(plugin);
}

}  // namespace

void Plugin::processBlock(float** inputs, float** outputs, std::int32_t numSamples) {
    if (numSamples < 1) return;
    const ScopedFlushToZero flushToZero;
    try {
        runFrame(*this, inputs, outputs, numSamples);
    } catch (...) {
        silenceOutputs(outputs, numOutputs, numSamples);
        numInboundEvents = 0;
        numOutboundEvents = 0;
    }
}

bool Plugin::activate() {
    // Same floating-point mode as a lazy prepare in the frame, so both paths
    // design the same coefficients.
    const ScopedFlushToZero flushToZero;
    bool ok = true;
    try {
        prepareIfNeeded(*this, blockSize);
        reset();
    } catch (...) {
        prepared = false;
        ok = false;
    }
    numInboundEvents = 0;
    return ok;
}

void Plugin::setSampleRate(double rate) {
    sampleRate = rate;
    prepared = false;
}

void Plugin::setBlockSize(std::int32_t size) {
    blockSize = size;
    prepared = false;
}

}  // namespace kesto
