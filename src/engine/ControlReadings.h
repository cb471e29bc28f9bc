// How the engine reads its seven controls from the normalised value cells.
//
// The model and power readings cut the stored value into thirds and halves with
// a small bias (v * 3 + 0.0001, v * 2 + 0.0001, one single-precision fused
// multiply-add), so a value stored a hair below a step still selects that step.
// This is deliberately not the rounding of Parameter::toPlain: the engine, the
// value texts and the display all use these readings so that they agree.
#pragma once

#include <cstdint>

#include "engine/PublishedParameters.h"
#include "framework/Parameter.h"

namespace ferrowind {

// The tape model selected by a stored value: trunc(v * 3 + 0.0001) clamped to 0..2.
// Decided by comparisons, so a value that is not a number reads as model 0 and is
// never converted to an integer.
std::int32_t modelReading(float normalised);

// True when the model reading before clamping would be 2 or more (the reel model).
bool reelReading(float normalised);

// The power switch: trunc(v * 2 + 0.0001) > 0. Not a number reads as off.
bool powerReading(float normalised);

// The tape's share set by the mix control: its stored value, held to 0..1 (0 %
// to 100 % map straight onto it). Not a number reads as 1, the tape alone.
float shareReading(float normalised);

// A character control (hiss, wow and flutter) as a multiple of the real
// machine's: its stored value held to 0..1, times 2 (0 % to 200 %). Not a
// number reads as `fallback`, the control's default.
float characterReading(float normalised, float fallback);

// A level control's linear gain: 10^(plain / 20), the power in double precision.
float gainReading(const kesto::Parameter& parameter, float normalised);

// The same with 0 dB read as exactly 1. A normalised value cannot hold 0 dB
// (two thirds of the volume's range is no float), and gainReading gives
// 1.0000001 there. The blend with the dry input uses this reading, so that the
// dry input at 0 dB is the power switch's dry path bit for bit; the machine
// alone keeps gainReading and the bits it has always had.
float unityGainReading(const kesto::Parameter& parameter, float normalised);

}  // namespace ferrowind
