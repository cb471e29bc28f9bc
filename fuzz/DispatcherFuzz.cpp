// Fuzz target: any sequence of dispatcher calls with any opcode, index, value
// and opt. The pointer is always one a host may pass for that opcode: a text
// buffer of the size the interface promises, a record of the right type, the
// chunk bytes with their true length, a well-formed event list, or null.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Digest.h"
#include "engine/PublishedParameters.h"
#include "FrameBudget.h"
#include "FuzzBytes.h"
#include "FuzzHost.h"
#include "FuzzSignal.h"

namespace {

using fuzz::Digest;
using fuzz::FuzzBytes;

// Text answers: the limit the dispatcher promises plus the terminating NUL.
std::size_t textBufferSize(std::int32_t opcode) {
    switch (opcode) {
        case effGetProgramName:
        case effGetProgramNameIndexed: return kVstMaxProgNameLen + 1;
        case effGetParamLabel:
        case effGetParamDisplay:
        case effGetParamName: return kVstMaxParamStrLen + 1;
        case effGetEffectName: return kVstMaxEffectNameLen + 1;
        case effGetVendorString: return kVstMaxVendorStrLen + 1;
        case effGetProductString: return kVstMaxProductStrLen + 1;
        default: return 0;
    }
}

std::vector<char> text(FuzzBytes& in) {
    std::size_t length = 0;
    const std::uint8_t* bytes = in.take(in.byte(), length);
    std::vector<char> result(bytes, bytes + length);
    result.push_back('\0');
    return result;
}

// Calls one opcode with a pointer the host contract allows for it, and records
// the answer.
void call(fuzz::Instance& instance, std::int32_t opcode, std::int32_t index, VstIntPtr value, float opt,
          bool nullPointer, FuzzBytes& in) {
    if (nullPointer) {
        Digest::record(instance.dispatch(opcode, index, value, nullptr, opt));
        return;
    }
    if (const std::size_t size = textBufferSize(opcode)) {
        // Exactly the promised size on the heap, so a longer write is caught.
        std::unique_ptr<char[]> buffer(new char[size]);
        std::memset(buffer.get(), 'x', size);
        Digest::record(instance.dispatch(opcode, index, value, buffer.get(), opt));
        Digest::record(buffer.get(), size);
        return;
    }
    switch (opcode) {
        case effGetChunk: {
            void* chunk = nullptr;
            const VstIntPtr size = instance.dispatch(opcode, index, value, &chunk, opt);
            fuzz::check(size >= 0 && size < (1 << 20), "chunk size");
            fuzz::check(size == 0 || chunk != nullptr, "chunk pointer");
            // The host copies the chunk: every byte must be readable.
            std::vector<std::uint8_t> copy(static_cast<std::size_t>(size));
            if (size > 0) std::memcpy(copy.data(), chunk, copy.size());
            Digest::record(copy.data(), copy.size());
            return;
        }
        case effSetChunk: {
            std::size_t length = 0;
            const std::uint8_t* bytes = in.take(in.value<std::uint16_t>() % 1024u, length);
            std::vector<std::uint8_t> chunk(bytes, bytes + length);
            Digest::record(instance.dispatch(opcode, index, static_cast<VstIntPtr>(chunk.size()), chunk.data(), opt));
            return;
        }
        case effProcessEvents: {
            const int count = in.byte() % 8;
            std::vector<VstMidiEvent> events(static_cast<std::size_t>(count));
            std::vector<VstEvent*> pointers(static_cast<std::size_t>(count) + 2, nullptr);
            for (int i = 0; i < count; ++i) {
                VstMidiEvent& e = events[static_cast<std::size_t>(i)];
                e.type = in.byte() % 8;
                e.byteSize = static_cast<std::int32_t>(sizeof(VstMidiEvent));
                e.deltaFrames = in.value<std::int32_t>();
                for (char& b : e.midiData) b = static_cast<char>(in.byte());
                pointers[static_cast<std::size_t>(i)] = reinterpret_cast<VstEvent*>(&e);
            }
            // Room for the header and every pointer it counts.
            std::vector<unsigned char> list(sizeof(VstEvents) + pointers.size() * sizeof(VstEvent*));
            auto* header = reinterpret_cast<VstEvents*>(list.data());
            header->numEvents = count;
            std::memcpy(header->events, pointers.data(), pointers.size() * sizeof(VstEvent*));
            Digest::record(instance.dispatch(opcode, index, value, header, opt));
            return;
        }
        case effString2Parameter:
        case effCanDo: {
            std::vector<char> t = text(in);
            Digest::record(instance.dispatch(opcode, index, value, t.data(), opt));
            return;
        }
        case effGetInputProperties:
        case effGetOutputProperties: {
            auto pin = std::make_unique<VstPinProperties>();
            Digest::record(instance.dispatch(opcode, index, value, pin.get(), opt));
            Digest::record(*pin);
            return;
        }
        case effGetParameterProperties: {
            auto properties = std::make_unique<VstParameterProperties>();
            Digest::record(instance.dispatch(opcode, index, value, properties.get(), opt));
            Digest::record(*properties);
            return;
        }
        default: {
            // Opcodes the plug-in does not answer get a zeroed scratch record, as
            // hosts pass for the editor and speaker requests.
            std::vector<unsigned char> scratch(256, 0);
            Digest::record(instance.dispatch(opcode, index, value, scratch.data(), opt));
            Digest::record(scratch.data(), scratch.size());
            return;
        }
    }
}

// Block lengths less one, and frames one input may process in all: the calls
// are what this target is about, and audio is its costliest part.
constexpr fuzz::AudioLimits kAudio{1023, 1024};

std::int32_t index(FuzzBytes& in) {
    const std::uint8_t b = in.byte();
    return b < 240 ? static_cast<std::int32_t>(b % (ferrowind::kParameterCount + 2)) - 1 : in.value<std::int32_t>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBytes in(data, size);
    fuzz::Instance& instance = fuzz::Instance::renewed(in.byte() % 8 != 0);
    fuzz::SignalCheck signal;
    std::vector<float> left, right;
    fuzz::FrameBudget budget(kAudio);
    int calls = 0;
    while (!in.empty() && ++calls < 200) {
        const std::uint8_t selector = in.byte();
        if (selector >= 0xF0) {
            // Now and then a short block, so that the calls meet a running engine.
            const auto kind = static_cast<fuzz::SignalKind>(in.byte() % static_cast<int>(fuzz::SignalKind::Count));
            const std::uint8_t seed = in.byte();
            const std::uint32_t n = 1 + budget.length(in);
            if (!budget.spend(n)) break;
            fillSignal(kind, seed, n, left, right);
            signal.process(instance, left, right, selector & 1);
            continue;
        }
        const std::int32_t opcode = selector < 200 ? selector % 81 : in.value<std::int32_t>();
        const std::int32_t idx = index(in);
        const std::uint8_t shape = in.byte();
        const VstIntPtr value = (shape & 1) ? in.value<VstIntPtr>() : static_cast<VstIntPtr>(in.byte() % 4);
        const float opt = (shape & 2) ? in.value<float>() : 44100.0f;
        call(instance, opcode, idx, value, opt, (shape & 0x1C) == 0x1C, in);
    }
    return 0;
}
