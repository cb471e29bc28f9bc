// Fuzz target: arbitrary texts typed into every parameter through
// effString2Parameter, each followed by the display text and the stored value.
// A text may set a value or not, but never a value outside [0, 1], and the
// display text always fits its 31 characters. (A value cell inside [0, 1] is
// all the engine needs; the host_script target processes audio with any value
// in the cells.)
#include <cstdint>
#include <cstring>
#include <memory>

#include "Digest.h"
#include "engine/PublishedParameters.h"
#include "FuzzBytes.h"
#include "FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzBytes in(data, size);
    fuzz::Instance& instance = fuzz::Instance::renewed();
    AEffect* effect = instance.effect();
    while (!in.empty()) {
        const std::int32_t index = static_cast<std::int32_t>(in.byte() % (ferrowind::kParameterCount + 2)) - 1;  // one past each end
        std::size_t length = 0;
        const std::uint8_t* bytes = in.take(in.byte() % 64u, length);
        // Texts end at their first NUL, as a C string does.
        std::unique_ptr<char[]> text(new char[length + 1]);
        std::memcpy(text.get(), bytes, length);
        text[length] = '\0';
        fuzz::Digest::record(instance.dispatch(effString2Parameter, index, 0, text.get(), 0.0f));

        const float value = effect->getParameter(effect, index);
        fuzz::check(value >= 0.0f && value <= 1.0f, "text entry stored a value outside [0, 1]");
        fuzz::Digest::record(value);
        std::unique_ptr<char[]> display(new char[kVstMaxParamStrLen + 1]());
        instance.dispatch(effGetParamDisplay, index, 0, display.get(), 0.0f);
        fuzz::Digest::record(display.get(), kVstMaxParamStrLen + 1);
        if (index >= 0 && index < effect->numParams) {
            fuzz::check(std::memchr(display.get(), '\0', kVstMaxParamStrLen + 1) != nullptr, "display text");
        }
    }
    return 0;
}
