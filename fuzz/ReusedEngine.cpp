#include "ReusedEngine.h"

#include <algorithm>
#include <cstring>

#include "framework/FlushToZero.h"

namespace fuzz {

bool Preparation::operator==(const Preparation& other) const {
    return maxBlockSize == other.maxBlockSize && std::memcmp(&sampleRate, &other.sampleRate, sizeof sampleRate) == 0;
}

ReusedEngine::ReusedEngine(kesto::Plugin& plugin)
    : engine(dynamic_cast<Ferrowind&>(plugin)),
      program(plugin.currentProgram),
      sampleRate(plugin.sampleRate),
      blockSize(plugin.blockSize),
      counterPosition(engine.counterPosition) {
    for (std::int32_t i = 0; i < plugin.numParameters(); ++i) cells.push_back(plugin.cell(i));
}

void ReusedEngine::renew() {
    for (std::int32_t i = 0; i < engine.numParameters(); ++i) engine.storeCell(i, cells[static_cast<std::size_t>(i)]);
    engine.currentProgram = program;
    engine.setSampleRate(sampleRate);
    engine.setBlockSize(blockSize);
    engine.stateChanged.store(false);
    engine.numInboundEvents = 0;
    engine.numOutboundEvents = 0;
    engine.counterPosition = counterPosition;
    pending.reset();
}

void ReusedEngine::takeOver(const ReusedEngine& from) {
    const Ferrowind& source = from.engine;
    for (std::int32_t i = 0; i < engine.numParameters(); ++i) engine.storeCell(i, source.cell(i));
    engine.currentProgram = source.currentProgram;
    engine.setSampleRate(source.sampleRate);
    engine.setBlockSize(source.blockSize);
    engine.stateChanged.store(source.stateChanged.load());
    engine.numInboundEvents = source.numInboundEvents;
    std::copy_n(source.inboundEvents.begin(), source.numInboundEvents, engine.inboundEvents.begin());
    engine.numOutboundEvents = source.numOutboundEvents;
    engine.counterPosition = source.counterPosition;
    engine.hostCallback = source.hostCallback;
    pending.reset();
}

// The values the frame prepares with (see ProcessingFrame.cpp).
Preparation ReusedEngine::forBlock(std::int32_t frames) const {
    return {engine.blockSize > 0 ? engine.blockSize : frames, engine.sampleRate};
}

Preparation ReusedEngine::forActivation() const { return {engine.blockSize, engine.sampleRate}; }

void ReusedEngine::beforePreparing(const Preparation& wanted) {
    pending.reset();
    if (engine.prepared) return;
    if (preparedWith == wanted) {
        // In the floating-point mode the frame prepares in.
        const kesto::ScopedFlushToZero flushToZero;
        engine.reset();
        engine.prepared = true;
        return;
    }
    preparedWith.reset();
    pending = wanted;
}

void ReusedEngine::afterPreparing() {
    if (pending && engine.prepared) preparedWith = pending;
    pending.reset();
}

}  // namespace fuzz
