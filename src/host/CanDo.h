// Answer to effCanDo: 1 (yes), -1 (no) or 0 (capability unknown).
#pragma once

#include <cstdint>

namespace kesto {
class Plugin;
}

namespace kesto::vst {

std::int32_t canDoAnswer(const Plugin& plugin, const char* capability);

}  // namespace kesto::vst
