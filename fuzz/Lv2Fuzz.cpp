// Fuzz target: the LV2 plug-in as a host drives it through lv2_descriptor.
// After a head byte (0xFC and above: a long input, see FrameBudget) the input
// chooses the sample rate, whether urid:map and the block-length
// options are offered, then a script: control port values (any float), runs of
// 0 to 8192 frames in place or with separate buffers, activate and deactivate,
// and the raw bytes of the time port's atom sequence for each run. The
// sequence sits in a heap buffer exactly as long as its header declares, so a
// read past it is the plug-in's fault and AddressSanitizer's catch.
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "Digest.h"
#include "FrameBudget.h"
#include "FuzzBytes.h"
#include "FuzzHost.h"
#include "FuzzSignal.h"
#include "ReusedEngine.h"
#include "lv2/Lv2Instance.h"
#include "lv2/PortLayout.h"
#include "lv2/atom/atom.h"
#include "lv2/buf-size/buf-size.h"
#include "lv2/core/lv2.h"
#include "lv2/options/options.h"
#include "lv2/time/time.h"
#include "lv2/urid/urid.h"

namespace {

using ferrowind::lv2::Lv2Instance;
using fuzz::FuzzBytes;

// The host's URIDs: these first, in this order (fuzz/make-seeds.py writes its
// sequences with the same numbers), then any other URI in order of first use.
const char* const kKnownUris[] = {
    LV2_ATOM__Sequence,       LV2_ATOM__Object,       LV2_ATOM__Blank,
    LV2_ATOM__Int,            LV2_ATOM__Long,         LV2_ATOM__Float,
    LV2_ATOM__Double,         LV2_TIME__Position,     LV2_TIME__frame,
    LV2_TIME__speed,          LV2_TIME__bar,          LV2_TIME__barBeat,
    LV2_TIME__beatsPerBar,    LV2_TIME__beatUnit,     LV2_TIME__beatsPerMinute,
    LV2_BUF_SIZE__maxBlockLength, LV2_BUF_SIZE__nominalBlockLength, LV2_ATOM__frameTime,
};

class UridMap {
public:
    UridMap() : uris(std::begin(kKnownUris), std::end(kKnownUris)) {
        feature.handle = this;
        feature.map = &UridMap::map;
    }
    LV2_URID id(const char* uri) {
        for (std::size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
        uris.emplace_back(uri);
        return static_cast<LV2_URID>(uris.size());
    }
    LV2_URID_Map feature{};

private:
    static LV2_URID map(LV2_URID_Map_Handle handle, const char* uri) {
        return uri == nullptr ? 0 : static_cast<UridMap*>(handle)->id(uri);
    }
    std::vector<std::string> uris;
};

constexpr double kRates[] = {44100.0, 48000.0, 96000.0, 192000.0, 22050.0, 8000.0, 384000.0, 1000.0,
                             1000.5, 0.0, -48000.0, 1e300, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()};
constexpr float kValues[] = {0.0f, 1.0f, 2.0f, 0.5f, 1.5f, 0.49f, -24.0f, 12.0f, 18.0f, -12.0f, -1.0f, 3.0f,
                             1e-40f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
// The input control ports a host sets.
constexpr std::int32_t kSetControls[] = {ferrowind::kVolume, ferrowind::kDrive, ferrowind::kTape,
                                         ferrowind::kPower,  ferrowind::kMix,   ferrowind::kHiss,
                                         ferrowind::kFlutter};
// Run lengths and frames in all, activations one input may make (each resets
// the engine, which clears its rings; later ones are skipped) and steps in all,
// so that inputs run a few thousand a second.
constexpr fuzz::AudioLimits kShortInput{512, 512};
constexpr fuzz::AudioLimits kLongInput{8192, 8192};
constexpr int kActivationsPerInput = 4;
constexpr int kStepsPerInput = 200;
constexpr std::uint32_t kLongestSequenceBody = 4096;

// What the host offers at instantiation.
struct Setup {
    double sampleRate = 44100.0;
    bool offerMap = false;
    std::optional<std::int32_t> maxBlockLength;
    std::optional<std::int32_t> nominalBlockLength;
};

// A flags byte (1: urid:map; 2: bufsz:maxBlockLength, 4: bufsz:nominalBlockLength,
// 8: their values follow as int32, else 512 and 256), then a rate byte (below
// 224 an entry of kRates, else a double follows).
Setup readSetup(FuzzBytes& in) {
    Setup setup;
    const std::uint8_t flags = in.byte();
    setup.offerMap = (flags & 1) != 0;
    const std::uint8_t rate = in.byte();
    setup.sampleRate = rate < 224 ? kRates[rate % std::size(kRates)] : in.value<double>();
    if (flags & 2) setup.maxBlockLength = (flags & 8) ? in.value<std::int32_t>() : 512;
    if (flags & 4) setup.nominalBlockLength = (flags & 8) ? in.value<std::int32_t>() : 256;
    return setup;
}

// The feature list for a setup; valid while this object lives.
class Features {
public:
    Features(UridMap& map, const Setup& setup) {
        if (setup.offerMap) features.push_back({LV2_URID__map, &map.feature});
        const LV2_URID atomInt = map.id(LV2_ATOM__Int);
        if (setup.maxBlockLength) add(map.id(LV2_BUF_SIZE__maxBlockLength), atomInt, &*setup.maxBlockLength);
        if (setup.nominalBlockLength)
            add(map.id(LV2_BUF_SIZE__nominalBlockLength), atomInt, &*setup.nominalBlockLength);
        if (!options.empty()) {
            options.push_back(LV2_Options_Option{});
            features.push_back({LV2_OPTIONS__options, options.data()});
        }
        for (const LV2_Feature& f : features) pointers.push_back(&f);
        pointers.push_back(nullptr);
    }
    const LV2_Feature* const* list() const { return pointers.data(); }

private:
    void add(LV2_URID key, LV2_URID type, const std::int32_t* value) {
        options.push_back({LV2_OPTIONS_INSTANCE, 0, key, sizeof(std::int32_t), type, value});
    }
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> features;
    std::vector<const LV2_Feature*> pointers;
};

// The run's instance. Each input gets it as instantiate makes one for that
// input's setup: an engine brought back to its constructed state
// (ReusedEngine) and the boundary object built anew around it in the same
// place. The run keeps a few, each prepared for another rate or block length,
// and an input goes to the one prepared for its setup when there is one.
class Host {
public:
    Host() : descriptor(*lv2_descriptor(0)) { addSlot(); }
    ~Host() {
        for (Slot& slot : slots) descriptor.cleanup(slot.handle);
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    void renew(const Setup& setup) {
        const Features features(map, setup);
        rebuild(slots[current], setup, features);
        const fuzz::Preparation wanted = slots[current].engine->forActivation();
        if (!slots[current].engine->preparedFor(wanted)) {
            const std::size_t chosen = fuzz::slotFor(slots, wanted, kSlots, [this] { addSlot(); });
            if (chosen != current) {
                current = chosen;
                rebuild(slots[current], setup, features);
            }
        }
        slots[current].lastUse = ++uses;
    }

    void connect(std::uint32_t port, void* data) { descriptor.connect_port(handle(), port, data); }
    void activate() {
        engine().beforePreparing(engine().forActivation());
        descriptor.activate(handle());
        engine().afterPreparing();
    }
    void deactivate() { descriptor.deactivate(handle()); }
    void run(std::uint32_t frames) {
        if (frames >= 1) engine().beforePreparing(engine().forBlock(static_cast<std::int32_t>(frames)));
        descriptor.run(handle(), frames);
        engine().afterPreparing();
    }
    UridMap map;

private:
    static constexpr std::size_t kSlots = 8;
    struct Slot {
        LV2_Handle handle = nullptr;
        std::optional<fuzz::ReusedEngine> engine;
        std::uint64_t lastUse = 0;
    };

    void addSlot() {
        const Setup plain;
        const Features features(map, plain);
        Slot slot;
        slot.handle = descriptor.instantiate(&descriptor, plain.sampleRate, "", features.list());
        fuzz::check(slot.handle != nullptr, "instantiate refused a plain host");
        slot.engine.emplace(const_cast<kesto::Plugin&>(static_cast<Lv2Instance*>(slot.handle)->plugin()));
        slots.push_back(std::move(slot));
    }

    // The slot's instance as instantiate would make it for the setup.
    static void rebuild(Slot& slot, const Setup& setup, const Features& features) {
        slot.engine->renew();
        auto* old = static_cast<Lv2Instance*>(slot.handle);
        kesto::Plugin* engineAddress = &slot.engine->engine;
        // The old boundary object ends without its destructor, which would delete
        // the engine the new one takes over.
        slot.handle = new (old) Lv2Instance(std::unique_ptr<kesto::Plugin>(engineAddress), setup.sampleRate,
                                            features.list());
    }

    LV2_Handle handle() const { return slots[current].handle; }
    fuzz::ReusedEngine& engine() { return *slots[current].engine; }

    const LV2_Descriptor& descriptor;
    std::vector<Slot> slots;
    std::size_t current = 0;
    std::uint64_t uses = 0;
};

// The time port's buffer: an atom whose header declares exactly the bytes that
// follow it. Empty (a sequence with no events) unless the input writes one.
class TimeBuffer {
public:
    void empty(LV2_URID sequenceType) {
        resize(sizeof(LV2_Atom_Sequence_Body));
        header().type = sequenceType;
    }
    void read(FuzzBytes& in, LV2_URID sequenceType) {
        const std::uint8_t shape = in.byte();
        const std::uint32_t length = in.value<std::uint16_t>() % (kLongestSequenceBody + 1);
        resize(length);
        header().type = (shape & 0x80) ? in.value<std::uint32_t>() : sequenceType;
        std::size_t taken = 0;
        const std::uint8_t* bytes = in.take(length, taken);
        if (taken > 0) std::memcpy(storage.get() + sizeof(LV2_Atom), bytes, taken);
    }
    void* data() { return storage.get(); }

private:
    void resize(std::uint32_t bodySize) {
        storage.reset(new std::uint8_t[sizeof(LV2_Atom) + bodySize]());
        header().size = bodySize;
    }
    LV2_Atom& header() { return *reinterpret_cast<LV2_Atom*>(storage.get()); }
    std::unique_ptr<std::uint8_t[]> storage;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Host host;
    FuzzBytes in(data, size);
    fuzz::FrameBudget budget(fuzz::FrameBudget::marksLong(in.byte()), kShortInput, kLongInput);
    host.renew(readSetup(in));
    const LV2_URID sequenceType = host.map.id(LV2_ATOM__Sequence);

    // Control ports start at the parameters' defaults, as a host sets them.
    float controls[ferrowind::kParameterCount] = {};
    for (std::int32_t i = 0; i < ferrowind::kParameterCount; ++i)
        controls[i] = ferrowind::publishedParameter(i).defaultValue;
    float latency = -1.0f;
    for (std::int32_t i = 0; i < ferrowind::kParameterCount; ++i)
        host.connect(ferrowind::lv2::parameterPort(i), &controls[i]);
    host.connect(ferrowind::lv2::kLatencyPort, &latency);
    TimeBuffer time;

    fuzz::SignalCheck signal;
    std::vector<float> left, right, inLeft, inRight, outLeft, outRight;
    int activations = 0;
    for (int steps = 0; !in.empty() && steps < kStepsPerInput; ++steps) {
        switch (in.byte() % 8) {
            case 0:
            case 1: {
                const std::uint8_t which = in.byte();
                const float value = in.byte() < 192 ? kValues[in.byte() % std::size(kValues)] : in.value<float>();
                controls[kSetControls[which % std::size(kSetControls)]] = value;
                break;
            }
            case 2:
                if (++activations <= kActivationsPerInput) host.activate();
                break;
            case 3: host.deactivate(); break;
            default: {
                const std::uint8_t shape = in.byte();
                const std::uint32_t n = budget.length(in);
                if (!budget.spend(n)) return 0;
                const auto kind = static_cast<fuzz::SignalKind>(in.byte() % static_cast<int>(fuzz::SignalKind::Count));
                fuzz::fillSignal(kind, in.byte(), n, left, right);
                if (shape & 2) {
                    time.read(in, sequenceType);
                } else {
                    time.empty(sequenceType);
                }
                inLeft = left;
                inRight = right;
                const bool inPlace = (shape & 1) != 0;
                if (!inPlace) {
                    outLeft.assign(n, 12345.0f);
                    outRight.assign(n, 12345.0f);
                }
                float* outL = inPlace ? left.data() : outLeft.data();
                float* outR = inPlace ? right.data() : outRight.data();
                host.connect(ferrowind::lv2::kInputLeft, left.data());
                host.connect(ferrowind::lv2::kInputRight, right.data());
                host.connect(ferrowind::lv2::kOutputLeft, outL);
                host.connect(ferrowind::lv2::kOutputRight, outR);
                host.connect(ferrowind::lv2::kTimePort, time.data());
                host.run(n);
                signal.checkBlock(inLeft.data(), inRight.data(), outL, outR, n);
                fuzz::Digest::record(controls);
                fuzz::Digest::record(latency);
                break;
            }
        }
    }
    return 0;
}
