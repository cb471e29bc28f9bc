// The AEffect record that joins a host to one plug-in instance, and its three
// small callbacks (setParameter, getParameter, processReplacing).
//
// The record and the instance point at each other (record.object -> instance,
// instance.effect -> record) and are destroyed together by destroyEffect, the
// work of effClose. No C++ exception leaves a callback: the host's C frames
// cannot unwind one.
#pragma once

#include "host/vst24.h"

namespace kesto {
class Plugin;
}

namespace kesto::vst {

// Builds the zero-filled record for a constructed instance and takes the
// instance over. Returns null, with the instance destroyed, when the record
// cannot be allocated.
AEffect* createEffectRecord(Plugin* plugin, audioMasterCallback host);

// The instance behind a record, or null.
Plugin* pluginOf(AEffect* effect);

// Destroys the instance and frees the record.
void destroyEffectRecord(AEffect* effect);

}  // namespace kesto::vst
