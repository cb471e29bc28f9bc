/*
 * Checks how parameter values turn into text and how text turns back into values. formatValue is
 * tested per kind against exact strings. The TextEntry fixture then drives parameterText and
 * setParameterFromText through a plugin whose own formatter answers only for parameter 0. It reads
 * back the stored normalised cell and the recorded changes.
 */
#include <gtest/gtest.h>

#include <limits>

#include "RecordingPlugin.h"

using kesto::Parameter;
using kesto::ParameterKind;
using testing_support::RecordingPlugin;

namespace {

Parameter ofKind(ParameterKind kind, float minValue = 0.0f, float maxValue = 1.0f, int precision = 2) {
    Parameter p;
    p.kind = kind;
    p.minValue = minValue;
    p.maxValue = maxValue;
    p.precision = precision;
    return p;
}

struct TextCase {
    Parameter parameter;
    float plain;
    const char* expected;
};

}  // namespace

TEST(ParameterText, GenericFormatting) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<std::string> names = {"Low", "Mid", "High"};
    const Parameter three = kesto::makeChoiceParameter("c", "C", std::move(names), 0);
    std::vector<std::string> none;
    const Parameter empty = kesto::makeChoiceParameter("e", "E", std::move(none), 0);
    const Parameter continuous2 = ofKind(ParameterKind::Continuous);
    const Parameter continuous0 = ofKind(ParameterKind::Continuous, 0, 1, 0);
    const Parameter integer = ofKind(ParameterKind::Integer, -10, 10);
    const Parameter toggle = ofKind(ParameterKind::Toggle);

    // Continuous values print with the parameter's precision and never as negative zero: -0.004 at
    // two places is "0.00", and 1e30 prints its full float expansion. Integers round half away
    // from zero (2.5 gives 3, -2.5 gives -3), NaN prints "nan", and 3e9 prints beyond the int32
    // range. Choices round and clamp to a name (1.5 gives High, NaN gives Low), an empty choice
    // gives "", and a toggle reads On from 0.5.
    const TextCase cases[] = {
        {continuous2, -0.004f, "0.00"},
        {continuous2, -0.006f, "-0.01"},
        {continuous0, -0.4f, "0"},
        {continuous2, 3.14159f, "3.14"},
        {continuous2, -2.5f, "-2.50"},
        {ofKind(ParameterKind::Continuous, 0, 1, 1), 1.0e30f, "1000000015047466219876688855040.0"},
        {integer, 2.5f, "3"},
        {integer, -2.5f, "-3"},
        {integer, -0.4f, "0"},
        {integer, nan, "nan"},
        {integer, 3.0e9f, "3000000000"},
        {three, 1.0f, "Mid"},
        {three, 1.5f, "High"},
        {three, -3.0f, "Low"},
        {three, 9.0f, "High"},
        {three, inf, "High"},
        {three, nan, "Low"},
        {empty, 0.0f, ""},
        {toggle, 0.5f, "On"},
        {toggle, 0.49f, "Off"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(c.parameter.formatValue(c.plain), c.expected) << c.plain;
}

namespace {

// Writes its own text for parameter 0 only.
class TextPlugin : public RecordingPlugin {
public:
    // It writes "scribble" before refusing, so the tests can see that generic text replaces
    // whatever a refusing override left in the string.
    bool formatParameterValue(std::int32_t index, float plain, std::string& text) const override {
        text = "scribble";
        if (index != 0) return false;
        text = "custom " + std::to_string(static_cast<int>(plain));
        return true;
    }
};

class TextEntry : public ::testing::Test {
protected:
    void SetUp() override {
        Parameter volume = ofKind(ParameterKind::Continuous, -24, 12, 1);
        volume.defaultValue = 0.0f;
        plugin.addParameter(volume);  // 0
        std::vector<std::string> names = {"Consumer", "Reel-to-Reel"};
        plugin.addParameter(kesto::makeChoiceParameter("tape", "Tape", std::move(names), 0));  // 1
        plugin.addParameter(ofKind(ParameterKind::Toggle));  // 2
        plugin.addParameter(ofKind(ParameterKind::Continuous, -40, 0));  // 3
    }
    TextPlugin plugin;
};

}  // namespace

TEST_F(TextEntry, PluginTextComesFirstAndGenericReplacesScribbles) {
    EXPECT_EQ(plugin.parameterText(0), "custom 0");
    plugin.setNormalised(3, 0.5f);
    // Parameter 3 (-40..0) at normalised 0.5 is plain -20, printed at the default two places.
    // Parameter 1 at its default index 0 prints its first name.
    EXPECT_EQ(plugin.parameterText(3), "-20.00");
    EXPECT_EQ(plugin.parameterText(1), "Consumer");
}

TEST_F(TextEntry, NumbersAreReadWithStrtodAndClamped) {
    struct Entry {
        std::int32_t index;
        const char* text;
        float stored;
    };
    // A leading number is read, leading spaces skipped and trailing text ignored, then the value
    // is clamped. For example "+3.0 dB" on -24..12 stores (3 + 24) / 36 = 0.75, "100" and "1e300"
    // clamp to 1, and "-INF" clamps to 0.
    const Entry entries[] = {
        {0, "+3.0 dB", 0.75f}, {0, "100", 1.0f}, {0, "-INF", 0.0f}, {0, "  6", 30.0f / 36.0f},
        {0, "1e300", 1.0f},    {2, "1", 1.0f},   {2, "0", 0.0f},    {3, "-INF", 0.0f},
    };
    for (const Entry& e : entries) {
        // Each entry starts from 0.5, so a store that never happened would show up.
        plugin.storeCell(e.index, 0.5f);
        EXPECT_TRUE(plugin.setParameterFromText(e.index, e.text)) << e.text;
        EXPECT_EQ(plugin.cell(e.index), e.stored) << e.text;
    }
}

TEST_F(TextEntry, UnreadableTextsChangeNothing) {
    struct Entry {
        std::int32_t index;
        const char* text;
    };
    // These are all refused: NaN text, On or Off words on a toggle, numbers on a choice, and names
    // that differ in case or spacing. A refusal keeps the cell at 0.5 and records no change.
    const Entry rejected[] = {
        {0, "abc"}, {0, ""}, {0, "nan"}, {0, "-NAN"},          {2, "On"},           {2, "Off"},
        {1, "2"},   {1, "1"}, {1, "reel-to-reel"}, {1, "Reel-to-Reel "}, {1, " Reel-to-Reel"},
    };
    for (const Entry& e : rejected) {
        plugin.storeCell(e.index, 0.5f);
        plugin.changes.clear();
        EXPECT_FALSE(plugin.setParameterFromText(e.index, e.text)) << e.text;
        EXPECT_EQ(plugin.cell(e.index), 0.5f) << e.text;
        EXPECT_TRUE(plugin.changes.empty()) << e.text;
    }
    EXPECT_FALSE(plugin.setParameterFromText(0, nullptr));
    EXPECT_FALSE(plugin.setParameterFromText(-1, "1"));
    EXPECT_FALSE(plugin.setParameterFromText(4, "1"));

    // A choice with no names accepts no text, not even the empty string.
    std::vector<std::string> none;
    const std::int32_t empty = plugin.addParameter(kesto::makeChoiceParameter("e", "E", std::move(none), 0));
    EXPECT_FALSE(plugin.setParameterFromText(empty, ""));
}

// An exact name stores that choice's normalised position (index 1 of 0..1 is 1) and records plain
// 1.
TEST_F(TextEntry, ChoiceNamesMatchExactly) {
    EXPECT_TRUE(plugin.setParameterFromText(1, "Reel-to-Reel"));
    EXPECT_EQ(plugin.cell(1), 1.0f);
    ASSERT_FALSE(plugin.changes.empty());
    EXPECT_EQ(plugin.changes.back().index, 1);
    EXPECT_EQ(plugin.changes.back().plain, 1.0f);
}
