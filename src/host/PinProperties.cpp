#include "host/PinProperties.h"

#include <cstdio>
#include <cstring>

#include "host/HostText.h"

namespace kesto::vst {

bool fillPinProperties(VstPinProperties* properties, const char* word, std::int32_t index, std::int32_t count) {
    if (properties == nullptr || index < 0 || index >= count) return false;
    std::memset(properties, 0, sizeof(VstPinProperties));
    std::snprintf(properties->label, sizeof(properties->label), "%s %d", word, index + 1);
    // Formatted in full first: the short label is cut to its field on purpose.
    char shortLabel[sizeof(properties->label)];
    std::snprintf(shortLabel, sizeof(shortLabel), "%s%d", word, index + 1);
    copyText(properties->shortLabel, shortLabel, sizeof(properties->shortLabel) - 1);
    const bool firstOfStereoPair = index % 2 == 0 && index + 1 < count;
    properties->flags = firstOfStereoPair ? (kVstPinIsActive | kVstPinIsStereo) : kVstPinIsActive;
    return true;
}

}  // namespace kesto::vst
