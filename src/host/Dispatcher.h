// The effect record's dispatcher: every host request other than parameter
// get/set and audio processing.
//
// It holds no state: identity and capability questions are answered from the
// instance's fields, the rest is forwarded to the framework. Bad indices and
// null buffers answer 0 and write nothing; unknown opcodes answer 0. No C++
// exception leaves it (a failed allocation answers 0).
#pragma once

#include <cstdint>

#include "host/vst24.h"

namespace kesto::vst {

VstIntPtr dispatch(AEffect* effect, std::int32_t opcode, std::int32_t index, VstIntPtr value, void* ptr,
                   float opt);

}  // namespace kesto::vst
