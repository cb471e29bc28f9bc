#include "host/HostText.h"

namespace kesto::vst {

void copyText(char* destination, const char* text, std::size_t limit) {
    if (destination == nullptr) return;
    std::size_t length = 0;
    if (text != nullptr)
        for (; length < limit && text[length] != '\0'; ++length) destination[length] = text[length];
    destination[length] = '\0';
}

}  // namespace kesto::vst
