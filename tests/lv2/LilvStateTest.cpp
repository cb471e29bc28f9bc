// Saving and restoring through lilv's state API, as LV2 hosts keep a session:
// every setting is a control port, so the saved state is the port values and
// nothing else, and an instance restored from it renders what the original does.
// The factory presets load the same way.
#include <gtest/gtest.h>

#include <lilv/lilv.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#ifdef RENDER_TOOL
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "DemoSignal.h"
#include "Lv2Fixture.h"
#include "lv2/atom/atom.h"
#include "lv2host/Lv2Host.h"

using lv2test::Stereo;

namespace {

constexpr const char* kUri = "urn:quenmoor:ferrowind";
using PortValues = std::map<std::string, float>;

struct World {
    LilvWorld* world = lilv_world_new();
    lv2host::UridMap urids;
    const LilvPlugin* plugin = nullptr;
    World() {
        // This build's bundle alone, whatever else is installed.
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, FERROWIND_LV2_BUNDLE "/");
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        LilvNode* uri = lilv_new_uri(world, kUri);
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
    }
    ~World() { lilv_world_free(world); }
    std::uint32_t port(const char* symbol) const {
        LilvNode* s = lilv_new_string(world, symbol);
        const LilvPort* p = lilv_plugin_get_port_by_symbol(plugin, s);
        lilv_node_free(s);
        return lilv_port_get_index(plugin, p);
    }
};

// One instance with its control values held by symbol.
struct Instance {
    World& w;
    LV2_Feature mapFeature;
    const LV2_Feature* features[2];
    LilvInstance* instance;
    PortValues values{{"volume", 0.0f}, {"drive", 0.0f},   {"tape", 1.0f},
                      {"power", 1.0f},  {"mix", 100.0f}, {"hiss", 0.0f}, {"flutter", 100.0f}};
    float face[8] = {};

    explicit Instance(World& world)
        : w(world), mapFeature{LV2_URID__map, w.urids.feature()}, features{&mapFeature, nullptr},
          instance(lilv_plugin_instantiate(w.plugin, 44100.0, features)) {
        for (auto& [symbol, value] : values) lilv_instance_connect_port(instance, w.port(symbol.c_str()), &value);
        const char* outputs[] = {"levell", "levelr", "hubl", "hubr", "count1", "count10", "count100", "latency"};
        for (std::size_t i = 0; i < 8; ++i) lilv_instance_connect_port(instance, w.port(outputs[i]), &face[i]);
    }
    ~Instance() { lilv_instance_free(instance); }

    Stereo render(const Stereo& input) {
        Stereo in = input, out(input.frames());
        lilv_instance_activate(instance);
        for (std::size_t done = 0; done < in.frames(); done += 512) {
            lilv_instance_connect_port(instance, w.port("in_l"), in.left.data() + done);
            lilv_instance_connect_port(instance, w.port("in_r"), in.right.data() + done);
            lilv_instance_connect_port(instance, w.port("out_l"), out.left.data() + done);
            lilv_instance_connect_port(instance, w.port("out_r"), out.right.data() + done);
            lilv_instance_run(instance, static_cast<std::uint32_t>(std::min<std::size_t>(512, in.frames() - done)));
        }
        lilv_instance_deactivate(instance);
        return out;
    }
};

const void* portValue(const char* symbol, void* user, std::uint32_t* size, std::uint32_t* type) {
    auto* instance = static_cast<Instance*>(user);
    const auto found = instance->values.find(symbol);
    if (found == instance->values.end()) return nullptr;
    *size = sizeof(float);
    *type = instance->w.urids.map(LV2_ATOM__Float);
    return &found->second;
}

void setPortValue(const char* symbol, void* user, const void* value, std::uint32_t size, std::uint32_t type) {
    auto* instance = static_cast<Instance*>(user);
    ASSERT_EQ(size, sizeof(float));
    ASSERT_EQ(type, instance->w.urids.map(LV2_ATOM__Float));
    std::memcpy(&instance->values.at(symbol), value, sizeof(float));
}

// The instance's state as a host writes it into a session, the port values
// read through `values`; empty on failure.
std::string savedSession(World& w, Instance& instance, LilvGetPortValueFunc values) {
    LilvState* saved = lilv_state_new_from_instance(w.plugin, instance.instance, w.urids.feature(), nullptr, nullptr,
                                                    nullptr, nullptr, values, &instance, 0, nullptr);
    if (saved == nullptr) return {};
    EXPECT_EQ(lilv_state_get_num_properties(saved), 0u) << "no state beyond the ports";
    char* text = lilv_state_to_string(w.world, w.urids.feature(), w.urids.unmapFeature(), saved, "urn:test:session",
                                      nullptr);
    lilv_state_free(saved);
    std::string session = text != nullptr ? text : "";
    lilv_free(text);
    return session;
}

void restoreSession(World& w, Instance& instance, const std::string& session) {
    LilvState* loaded = lilv_state_new_from_string(w.world, w.urids.feature(), session.c_str());
    ASSERT_NE(loaded, nullptr);
    lilv_state_restore(loaded, instance.instance, setPortValue, &instance, 0, nullptr);
    lilv_state_free(loaded);
}

TEST(LilvState, SavesThePortValuesOnlyAndRestoresTheSameSound) {
    World w;
    ASSERT_NE(w.plugin, nullptr) << "lilv does not find the plug-in in " << FERROWIND_LV2_BUNDLE;
    const Stereo input = lv2test::music(44100);

    Instance original(w);
    // In place: the ports point at these values.
    original.values["volume"] = -4.5f;
    original.values["drive"] = 9.0f;
    original.values["tape"] = 2.0f;
    original.values["mix"] = 40.0f;
    original.values["hiss"] = 120.0f;
    original.values["flutter"] = 40.0f;
    const Stereo expected = original.render(input);

    const std::string session = savedSession(w, original, portValue);
    ASSERT_FALSE(session.empty());

    Instance restored(w);
    restoreSession(w, restored, session);
    EXPECT_EQ(restored.values, original.values);
    EXPECT_TRUE(restored.render(input) == expected);
}

// The symbols a session saved by an older version has no value for, and the
// port values as that version saved them.
std::set<std::string> olderSessionLacks;
const void* olderPortValue(const char* symbol, void* user, std::uint32_t* size, std::uint32_t* type) {
    return olderSessionLacks.count(symbol) != 0 ? nullptr : portValue(symbol, user, size, type);
}

// A session saved before a control existed holds no value for it: restored
// into an instance whose ports the host set to the description's defaults, it
// plays as it did then (the mix at 100 %, no hiss, the machine's own wow and
// flutter), bit for bit.
TEST(LilvState, AStateWithoutNewerControlsRestoresAtTheirDefaults) {
    struct Era {
        const char* before;
        std::set<std::string> missing;
    };
    const Era eras[] = {{"the mix", {"mix", "hiss", "flutter"}}, {"the character controls", {"hiss", "flutter"}}};
    World w;
    ASSERT_NE(w.plugin, nullptr);
    const Stereo input = lv2test::music(22050);
    for (const Era& era : eras) {
        SCOPED_TRACE(era.before);
        Instance original(w);
        original.values["drive"] = 6.0f;
        original.values["tape"] = 0.0f;
        const Stereo expected = original.render(input);
        olderSessionLacks = era.missing;
        const std::string session = savedSession(w, original, olderPortValue);
        ASSERT_FALSE(session.empty());
        for (const std::string& symbol : era.missing)
            EXPECT_EQ(session.find("\"" + symbol + "\""), std::string::npos) << session;

        Instance restored(w);
        std::vector<float> defaults(lilv_plugin_get_num_ports(w.plugin));
        lilv_plugin_get_port_ranges_float(w.plugin, nullptr, nullptr, defaults.data());
        for (auto& [symbol, value] : restored.values) value = defaults[w.port(symbol.c_str())];
        restoreSession(w, restored, session);
        EXPECT_EQ(restored.values, original.values);
        EXPECT_TRUE(restored.render(input) == expected);
    }
}

// Every factory preset as a host finds it beside the plug-in: its label and an
// instance whose ports lilv has set from it.
template <typename Visit>
std::size_t forEachFactoryPreset(World& w, Visit visit) {
    LilvNode* presetClass = lilv_new_uri(w.world, "http://lv2plug.in/ns/ext/presets#Preset");
    LilvNodes* presets = lilv_plugin_get_related(w.plugin, presetClass);
    lilv_node_free(presetClass);
    LilvNode* labelProperty = lilv_new_uri(w.world, "http://www.w3.org/2000/01/rdf-schema#label");
    std::size_t count = 0;
    LILV_FOREACH (nodes, i, presets) {
        const LilvNode* uri = lilv_nodes_get(presets, i);
        lilv_world_load_resource(w.world, uri);
        LilvNode* labelNode = lilv_world_get(w.world, uri, labelProperty, nullptr);
        const std::string label = labelNode ? lilv_node_as_string(labelNode) : lilv_node_as_uri(uri);
        lilv_node_free(labelNode);
        LilvState* state = lilv_state_new_from_world(w.world, w.urids.feature(), uri);
        EXPECT_NE(state, nullptr) << label;
        if (!state) continue;
        EXPECT_EQ(lilv_state_get_num_properties(state), 0u) << label;
        Instance instance(w);
        for (auto& [symbol, value] : instance.values) value = std::numeric_limits<float>::quiet_NaN();
        lilv_state_restore(state, instance.instance, setPortValue, &instance, 0, nullptr);
        lilv_state_free(state);
        for (const auto& [symbol, value] : instance.values) EXPECT_FALSE(std::isnan(value)) << label << ": " << symbol;
        visit(label, instance);
        ++count;
    }
    lilv_node_free(labelProperty);
    lilv_nodes_free(presets);
    return count;
}

// Every factory preset loads through lilv, sets every control (the mix at
// 100 %), and sounds different from every other.
TEST(LilvState, FactoryPresetsLoadAndSoundDistinct) {
    World w;
    ASSERT_NE(w.plugin, nullptr);
    const Stereo input = lv2test::music(22050);
    std::vector<Stereo> renders;
    const std::size_t count = forEachFactoryPreset(w, [&](const std::string&, Instance& instance) {
        EXPECT_EQ(instance.values.at("mix"), 100.0f);
        renders.push_back(instance.render(input));
        EXPECT_TRUE(lv2test::allFinite(renders.back()));
    });
    EXPECT_EQ(count, 9u);  // "Default" and the eight
    for (std::size_t a = 0; a < renders.size(); ++a)
        for (std::size_t b = a + 1; b < renders.size(); ++b) EXPECT_FALSE(renders[a] == renders[b]) << a << ", " << b;
}

#ifdef RENDER_TOOL
// The VST program file of each preset, as ferrowind-render loads it into the
// VST plug-in, renders the very bits lilv's preset does through the LV2 one,
// once the latency the tool takes out is allowed for.
TEST(LilvState, EachVstProgramFileSoundsAsItsLv2Preset) {
    constexpr std::size_t kLatency = 127;
    World w;
    ASSERT_NE(w.plugin, nullptr);
    const Stereo input = lv2test::music(22050);
    std::string folder = ::testing::TempDir() + "vst-presets-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string in = folder + "/in.wav", out = folder + "/out.wav";
    SF_INFO format{0, 44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0, 0};
    SNDFILE* file = sf_open(in.c_str(), SFM_WRITE, &format);
    ASSERT_NE(file, nullptr);
    for (std::size_t i = 0; i < input.frames(); ++i) {
        const float frame[2] = {input.left[i], input.right[i]};
        sf_writef_float(file, frame, 1);
    }
    sf_close(file);

    const std::size_t count = forEachFactoryPreset(w, [&](const std::string& label, Instance& instance) {
        const Stereo lv2 = instance.render(input);
        const std::string command = std::string("'") + RENDER_TOOL + "' -q --plugin '" + VST_PLUGIN +
                                    "' --format float --load-preset '" + VST_PRESETS_DIR + "/" + label + ".fxp' '" +
                                    in + "' '" + out + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        SF_INFO info{};
        SNDFILE* rendered = sf_open(out.c_str(), SFM_READ, &info);
        ASSERT_NE(rendered, nullptr) << label;
        std::vector<float> vst(static_cast<std::size_t>(info.frames) * 2);
        sf_readf_float(rendered, vst.data(), info.frames);
        sf_close(rendered);
        ASSERT_EQ(vst.size(), input.frames() * 2) << label;
        std::size_t differing = 0;
        for (std::size_t i = 0; i + kLatency < input.frames(); ++i) {
            differing += std::memcmp(&vst[2 * i], &lv2.left[i + kLatency], sizeof(float)) != 0;
            differing += std::memcmp(&vst[2 * i + 1], &lv2.right[i + kLatency], sizeof(float)) != 0;
        }
        EXPECT_EQ(differing, 0u) << label;
    });
    EXPECT_EQ(count, 9u);
    unlink(in.c_str());
    unlink(out.c_str());
    rmdir(folder.c_str());
}
#endif

// The render tool's built-in demo, which the README's preset levels are measured on.
Stereo demo() {
    DemoSignal source(44100);
    std::vector<float> interleaved(static_cast<std::size_t>(source.frames()) * 2);
    source.read(interleaved.data(), source.frames());
    Stereo s(interleaved.size() / 2);
    for (std::size_t i = 0; i < s.frames(); ++i) {
        s.left[i] = interleaved[2 * i];
        s.right[i] = interleaved[2 * i + 1];
    }
    return s;
}

double rmsDbfs(const Stereo& s) {
    double sum = 0.0;
    for (std::size_t i = 0; i < s.frames(); ++i) sum += double(s.left[i]) * s.left[i] + double(s.right[i]) * s.right[i];
    return 10.0 * std::log10(sum / double(2 * s.frames()));
}

// Drive takes level away from dynamic material, so each preset's Volume gives
// it back: the demo comes out of every factory preset within 0.3 dB of its
// level with the power off, hiss and all, and comparing a preset with the dry
// track is not a comparison of loudness. "Default" is the controls' defaults,
// not a matched preset.
TEST(LilvState, FactoryPresetsPlayTheDemoAsLoudAsPowerOff) {
    World w;
    ASSERT_NE(w.plugin, nullptr);
    const Stereo input = demo();
    Instance off(w);
    off.values["power"] = 0.0f;
    const double dry = rmsDbfs(off.render(input));
    std::size_t matched = 0;
    forEachFactoryPreset(w, [&](const std::string& label, Instance& instance) {
        if (label == "Default") return;
        EXPECT_NEAR(rmsDbfs(instance.render(input)), dry, 0.3) << label;
        ++matched;
    });
    EXPECT_EQ(matched, 8u);
}

}  // namespace
