/*
 * Checks how kesto::Parameter maps between normalised 0..1 values and plain values, and how a
 * RecordingPlugin registry stores, clamps, reports and announces them. Small builders make bare
 * continuous, integer, toggle and choice parameters, and table-driven cases compare each mapping
 * with an exact expected float. The fixture registers a volume, a non-automatable counter and a
 * toggle, so indices 0 to 2 are valid while 3 and -1 serve as out-of-range probes. The plugin's
 * recorded changes list shows whether a set actually reached a value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "RecordingPlugin.h"
#include "framework/Parameter.h"

using kesto::Parameter;
using kesto::ParameterKind;
using testing_support::RecordingPlugin;

namespace {

// Only the range, skew and log flag are set; the kind and every other field keep Parameter's
// defaults.
Parameter continuous(float minValue, float maxValue, float skew = 1.0f, bool logarithmic = false) {
    Parameter p;
    p.minValue = minValue;
    p.maxValue = maxValue;
    p.skew = skew;
    p.logarithmic = logarithmic;
    return p;
}

Parameter integer(float minValue, float maxValue) {
    Parameter p = continuous(minValue, maxValue);
    p.kind = ParameterKind::Integer;
    return p;
}

Parameter toggle() {
    Parameter p;
    p.kind = ParameterKind::Toggle;
    return p;
}

// The range comes from the name count: three names give 0..2, while one name or none gives 0..0.
Parameter choice(std::vector<std::string> names) { return kesto::makeChoiceParameter("c", "C", std::move(names), 0); }

const std::vector<std::string> kThree = {"a", "b", "c"};

enum class Way { ToPlain, ToNormalised };

// One table row: the parameter, which direction to map, the input and the exact float expected,
// with what labelling the failure.
struct MappingCase {
    const char* what;
    Parameter parameter;
    Way way;
    float in;
    float expected;
};

}  // namespace

// Results are compared with EXPECT_EQ against exact floats, so each row pins down rounding as well
// as value.
TEST(ParameterMapping, EdgeCases) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Worked examples: a three-name choice maps 0.25 to 0.25 * 2 = 0.5, which rounds up to 1,
    // while 0.2499 gives 0.4998 and so 0. An integer 0..10 parameter maps 0.05 to 0.5, which
    // rounds to 1. toNormalised is never rounded, so choice 0.5 becomes 0.25. A log range with a
    // zero bound falls back to the plain or skewed curve. 10..1000 puts 0.5 at 10 * 100^0.5 = 100.
    // Descending 10..0 clamps 20 to 10 before mapping it to 0. The last row expects bit-equality
    // with fmaf(v, max - min, min).
    const MappingCase cases[] = {
        {"choice 0.25 rounds half away", choice(kThree), Way::ToPlain, 0.25f, 1.0f},
        {"choice just below half", choice(kThree), Way::ToPlain, 0.2499f, 0.0f},
        {"choice 0.75", choice(kThree), Way::ToPlain, 0.75f, 2.0f},
        {"choice above 1 clamps", choice(kThree), Way::ToPlain, 7.0f, 2.0f},
        {"choice NaN", choice(kThree), Way::ToPlain, nan, 0.0f},
        {"choice normalised of 2", choice(kThree), Way::ToNormalised, 2.0f, 1.0f},
        {"choice normalised of 7", choice(kThree), Way::ToNormalised, 7.0f, 1.0f},
        {"choice normalised of -1", choice(kThree), Way::ToNormalised, -1.0f, 0.0f},
        {"choice normalised not rounded", choice(kThree), Way::ToNormalised, 0.5f, 0.25f},
        {"one-name choice plain", choice({"x"}), Way::ToPlain, 1.0f, 0.0f},
        {"one-name choice normalised", choice({"x"}), Way::ToNormalised, 5.0f, 0.0f},
        {"empty choice plain", choice({}), Way::ToPlain, 0.7f, 0.0f},
        {"empty choice normalised", choice({}), Way::ToNormalised, 1.0f, 0.0f},
        {"toggle at half", toggle(), Way::ToPlain, 0.5f, 1.0f},
        {"toggle below half", toggle(), Way::ToPlain, 0.4999f, 0.0f},
        {"toggle NaN", toggle(), Way::ToPlain, nan, 0.0f},
        {"toggle normalised 0.5", toggle(), Way::ToNormalised, 0.5f, 1.0f},
        {"toggle normalised 0.49", toggle(), Way::ToNormalised, 0.49f, 0.0f},
        {"integer half rounds up", integer(0, 10), Way::ToPlain, 0.05f, 1.0f},
        {"integer below half", integer(0, 10), Way::ToPlain, 0.04f, 0.0f},
        {"integer normalised not rounded", integer(0, 10), Way::ToNormalised, 2.5f, 0.25f},
        {"flat range plain", continuous(3, 3), Way::ToPlain, 0.8f, 3.0f},
        {"flat range normalised", continuous(3, 3), Way::ToNormalised, 7.0f, 0.0f},
        {"log with zero bound is linear", continuous(0, 100, 1, true), Way::ToPlain, 0.25f, 25.0f},
        {"log with zero bound is linear back", continuous(0, 100, 1, true), Way::ToNormalised, 25.0f, 0.25f},
        {"log with zero bound is skewed", continuous(0, 1, 2, true), Way::ToNormalised, 0.5f, 0.25f},
        {"log midpoint", continuous(10, 1000, 1, true), Way::ToPlain, 0.5f, 10.0f * std::pow(100.0f, 0.5f)},
        {"log normalised", continuous(10, 1000, 1, true), Way::ToNormalised, 100.0f,
         std::log(10.0f) / std::log(100.0f)},
        {"log normalised below range", continuous(10, 1000, 1, true), Way::ToNormalised, 1.0f, 0.0f},
        {"descending 10", continuous(10, 0), Way::ToNormalised, 10.0f, 0.0f},
        {"descending 0", continuous(10, 0), Way::ToNormalised, 0.0f, 1.0f},
        {"descending 20 clamps to 10 first", continuous(10, 0), Way::ToNormalised, 20.0f, 0.0f},
        {"descending plain", continuous(10, 0), Way::ToPlain, 0.25f, 7.5f},
        {"skew 2 normalised", continuous(0, 1, 2), Way::ToNormalised, 0.25f, 0.0625f},
        {"skew 2 plain", continuous(0, 1, 2), Way::ToPlain, 0.0625f, 0.25f},
        {"linear above 1 clamps", continuous(-24, 12), Way::ToPlain, 1.7f, 12.0f},
        {"linear -inf", continuous(-24, 12), Way::ToNormalised, -inf, 0.0f},
        {"linear fused multiply-add", continuous(-24, 12), Way::ToPlain, 0.1f, std::fmaf(0.1f, 36.0f, -24.0f)},
    };
    // Each row picks toPlain or toNormalised by its Way, and its text is streamed into the failure
    // message.
    for (const MappingCase& c : cases) {
        const float got = c.way == Way::ToPlain ? c.parameter.toPlain(c.in) : c.parameter.toNormalised(c.in);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(ParameterMapping, ContinuousMappingsAreInverse) {
    const Parameter shapes[] = {continuous(-24, 12), continuous(20, 20000, 1, true), continuous(0, 5, 0.3f),
                                continuous(10, 0)};
    // The step is 1/32, so v adds up exactly and visits 33 points from 0 to 1. Each point must
    // survive the round trip toNormalised(toPlain(v)) within 2e-6 for linear, log, skewed and
    // descending shapes.
    for (const Parameter& p : shapes)
        for (float v = 0.0f; v <= 1.0f; v += 0.03125f) EXPECT_NEAR(p.toNormalised(p.toPlain(v)), v, 2e-6f);
}

TEST(ParameterMapping, ChoiceBuilderTakesTheNames) {
    std::vector<std::string> names = {"one", "two", "three"};
    const Parameter p = kesto::makeChoiceParameter("tape", "Tape", std::move(names), 2);
    // The builder moves the vector into the parameter, so the caller's vector is left empty. It
    // also fills in the id, the name, an empty unit, the range 0..count-1, the given default index
    // and automatable.
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(p.kind, ParameterKind::Choice);
    EXPECT_EQ(p.id, "tape");
    EXPECT_EQ(p.name, "Tape");
    EXPECT_EQ(p.unit, "");
    EXPECT_EQ(p.choices.size(), 3u);
    EXPECT_EQ(p.minValue, 0.0f);
    EXPECT_EQ(p.maxValue, 2.0f);
    EXPECT_EQ(p.defaultValue, 2.0f);
    EXPECT_TRUE(p.automatable);

    // With no names or one name the maximum is 0, not count - 1 = -1.
    std::vector<std::string> none;
    EXPECT_EQ(kesto::makeChoiceParameter("x", "X", std::move(none), 0).maxValue, 0.0f);
    std::vector<std::string> single = {"only"};
    EXPECT_EQ(kesto::makeChoiceParameter("x", "X", std::move(single), 0).maxValue, 0.0f);
}

// Registration order fixes the indices: 0 is a volume over -24..12 defaulting to 0, 1 is a
// non-automatable integer 0..9 named "Counter 100", and 2 is a toggle.
class ParameterRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        Parameter volume = continuous(-24, 12);
        volume.id = "volume";
        volume.name = "Volume";
        volume.defaultValue = 0.0f;
        plugin.addParameter(volume);
        Parameter counter = integer(0, 9);
        counter.name = "Counter 100";
        counter.automatable = false;
        plugin.addParameter(counter);
        plugin.addParameter(toggle());
    }
    RecordingPlugin plugin;
};

TEST_F(ParameterRegistry, CellsStartAtTheDefaultAndNeverMove) {
    EXPECT_EQ(plugin.numParameters(), 3);
    // Cells hold normalised values: the default 0 in -24..12 is (0 + 24) / 36 = 2/3.
    EXPECT_EQ(plugin.cell(0), 24.0f / 36.0f);
    const std::atomic<float>* first = plugin.parameterValues[0].get();
    // Adding a hundred more parameters must not move the first cell's atomic, so a pointer taken
    // earlier stays valid. parameters and parameterValues grow in step.
    for (int i = 0; i < 100; ++i) plugin.addParameter(toggle());
    EXPECT_EQ(plugin.parameterValues[0].get(), first);
    EXPECT_EQ(plugin.parameters.size(), plugin.parameterValues.size());
}

TEST_F(ParameterRegistry, HostSetAndGetClampAndIgnoreBadInput) {
    plugin.setNormalised(0, -0.5f);
    EXPECT_EQ(plugin.normalisedValue(0), 0.0f);
    plugin.setNormalised(0, 1.7f);
    EXPECT_EQ(plugin.normalisedValue(0), 1.0f);
    ASSERT_EQ(plugin.changes.size(), 2u);
    EXPECT_EQ(plugin.changes[1].index, 0);
    EXPECT_EQ(plugin.changes[1].plain, 12.0f);

    plugin.setNormalised(0, std::numeric_limits<float>::quiet_NaN());
    plugin.setNormalised(3, 0.2f);
    plugin.setNormalised(-1, 0.2f);
    EXPECT_EQ(plugin.normalisedValue(0), 1.0f);
    EXPECT_EQ(plugin.changes.size(), 2u);

    EXPECT_EQ(plugin.normalisedValue(-1), 0.0f);
    EXPECT_EQ(plugin.normalisedValue(3), 0.0f);
}

// Plain values clamp into the range before storage: 20 in -24..12 stores normalised 1 and records
// plain 12. A NaN or a bad index changes nothing.
TEST_F(ParameterRegistry, PlainValuesAreClampedIntoTheRange) {
    plugin.setParameterPlain(0, 20.0f);
    EXPECT_EQ(plugin.cell(0), 1.0f);
    ASSERT_EQ(plugin.changes.size(), 1u);
    EXPECT_EQ(plugin.changes[0].plain, 12.0f);

    plugin.setParameterPlain(0, std::numeric_limits<float>::quiet_NaN());
    plugin.setParameterPlain(3, 0.0f);
    EXPECT_EQ(plugin.cell(0), 1.0f);
    EXPECT_EQ(plugin.changes.size(), 1u);
}

// canBeAutomated answers 1 only for an in-range parameter marked automatable.
TEST_F(ParameterRegistry, AutomationAndProperties) {
    EXPECT_EQ(plugin.canBeAutomated(0), 1);
    EXPECT_EQ(plugin.canBeAutomated(1), 0);
    EXPECT_EQ(plugin.canBeAutomated(3), 0);
    EXPECT_EQ(plugin.canBeAutomated(-1), 0);

    VstParameterProperties properties;
    // Filling the struct with 0x55 first shows which fields get written. An integer parameter gets
    // integer min and max with steps of 1, a zero stepFloat and zeroed future bytes, and its short
    // label is the name cut to seven characters.
    std::memset(&properties, 0x55, sizeof properties);
    EXPECT_EQ(plugin.getParameterProperties(1, &properties), 1);
    EXPECT_STREQ(properties.label, "Counter 100");
    EXPECT_STREQ(properties.shortLabel, "Counter");
    EXPECT_EQ(properties.flags, kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep);
    EXPECT_EQ(properties.minInteger, 0);
    EXPECT_EQ(properties.maxInteger, 9);
    EXPECT_EQ(properties.stepInteger, 1);
    EXPECT_EQ(properties.largeStepInteger, 1);
    EXPECT_EQ(properties.stepFloat, 0.0f);
    EXPECT_EQ(properties.future[15], 0);

    // A toggle is flagged only as a switch; a continuous parameter gets no flags, and its integer
    // fields are cleared.
    EXPECT_EQ(plugin.getParameterProperties(2, &properties), 1);
    EXPECT_EQ(properties.flags, kVstParameterIsSwitch);
    EXPECT_EQ(plugin.getParameterProperties(0, &properties), 1);
    EXPECT_EQ(properties.flags, 0);
    EXPECT_EQ(properties.minInteger, 0);

    // For a bad index or a null pointer the call returns 0 and leaves the struct untouched, with
    // flags still holding the fill pattern.
    std::memset(&properties, 0x55, sizeof properties);
    EXPECT_EQ(plugin.getParameterProperties(3, &properties), 0);
    EXPECT_EQ(plugin.getParameterProperties(-1, &properties), 0);
    EXPECT_EQ(properties.flags, 0x55555555);
    EXPECT_EQ(plugin.getParameterProperties(0, nullptr), 0);
}

// A 100-character name is cut to 63 characters for label and 7 for shortLabel, which leaves room
// in each field for the terminating zero.
TEST_F(ParameterRegistry, LongNamesAreCutToTheLabelSize) {
    Parameter p;
    p.name = std::string(100, 'n');
    const std::int32_t index = plugin.addParameter(p);
    VstParameterProperties properties;
    ASSERT_EQ(plugin.getParameterProperties(index, &properties), 1);
    EXPECT_EQ(std::string(properties.label), std::string(63, 'n'));
    EXPECT_EQ(std::string(properties.shortLabel), std::string(7, 'n'));
}

// notifyHost calls out only when both the callback and the host's effect record are present. It
// then sends audioMasterAutomate with the parameter index, a zero value, a null pointer and the
// normalised value in opt.
TEST_F(ParameterRegistry, AutomateReachesTheHostOnlyWhenAttached) {
    plugin.notifyHost(0, 0.25f);  // no host: nothing to call, nothing to crash
    testing_support::FakeHost host;
    plugin.hostCallback = &testing_support::FakeHost::callback;
    plugin.notifyHost(0, 0.25f);  // callback without effect record: still skipped
    EXPECT_TRUE(host.requests.empty());

    host.attach(plugin);
    plugin.notifyHost(2, 0.75f);
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].opcode, audioMasterAutomate);
    EXPECT_EQ(host.requests[0].index, 2);
    EXPECT_EQ(host.requests[0].value, 0);
    EXPECT_EQ(host.requests[0].ptr, nullptr);
    EXPECT_EQ(host.requests[0].opt, 0.75f);
}
