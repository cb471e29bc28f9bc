// Answers to effGetInputProperties / effGetOutputProperties.
#pragma once

#include <cstdint>

#include "host/vst24.h"

namespace kesto::vst {

// Fills the record for pin index of count pins named word ("In", "Out"):
// label "In 1", short label "In1", stereo flag on the first pin of each pair.
// Returns false and writes nothing for a bad index or a null record.
bool fillPinProperties(VstPinProperties* properties, const char* word, std::int32_t index, std::int32_t count);

}  // namespace kesto::vst
