#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/TapeMachine.h"

// A machine prepared for `rate` and set to `model`, as the engine does it.
inline std::unique_ptr<TapeMachine> preparedMachine(int model, double rate = 44100.0)
{
    auto machine = std::make_unique<TapeMachine>();
    machine->prepare(rate);
    machine->setModel(model);
    machine->reset();
    return machine;
}

// Reproducible noise in [-amplitude, amplitude).
inline std::vector<float> noise(std::size_t count, float amplitude, std::uint32_t seed = 99)
{
    std::vector<float> out(count);
    for (float& x : out) {
        seed = seed * 1664525u + 1013904223u;
        x = amplitude * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
    return out;
}
