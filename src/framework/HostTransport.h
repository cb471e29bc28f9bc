// The host's transport for one block, read into the process context.
#pragma once

#include "framework/Plugin.h"

namespace kesto {

// Asks the host for time information when one is attached and copies what it
// answers into context; without an answer the context keeps its defaults.
void readHostTransport(const Plugin& plugin, ProcessContext& context);

// Copies the fields of a host answer that its flags declare valid.
void applyTimeInfo(const VstTimeInfo& info, ProcessContext& context);

}  // namespace kesto
