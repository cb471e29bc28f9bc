// The parameter set, identity, control readings and value texts of Ferrowind.
#include <gtest/gtest.h>

#include <string>

#include "EngineHarness.h"
#include "engine/ControlReadings.h"
#include "engine/PublishedParameters.h"

using namespace enginetest;

TEST(FerrowindIdentity, HostSeesTheTapeMachine) {
    HostedEngine host;
    vsthost::Effect& e = host.effect;
    EXPECT_EQ(e.effectName(), "Ferro Wind");
    EXPECT_EQ(e.vendorString(), "Quenmoor");
    EXPECT_EQ(e.record().uniqueID, vstFourCharCode('F', 'w', 'n', 'd'));
    EXPECT_EQ(e.vendorVersion(), 1000);
    EXPECT_EQ(e.numInputs(), 2);
    EXPECT_EQ(e.numOutputs(), 2);
    EXPECT_EQ(e.record().initialDelay, 127);
    EXPECT_EQ(e.dispatch(effGetTailSize), 127);
    EXPECT_EQ(e.numParams(), 14);
}

TEST(FerrowindParameters, RegisteredAsTabled) {
    struct Row {
        const char* id;
        const char* name;
        const char* unit;
        kesto::ParameterKind kind;
        float minValue, maxValue, defaultValue, normalised;
        std::int32_t precision;
    };
    using K = kesto::ParameterKind;
    const Row rows[] = {
        {"volume", "Volume", "dB", K::Continuous, -24, 12, 0, 0.6666667f, 1},
        {"drive", "Drive", "dB", K::Continuous, -12, 18, 0, 0.4f, 1},
        {"tape", "Tape", "", K::Choice, 0, 2, 1, 0.5f, 2},
        {"power", "Power", "", K::Toggle, 0, 1, 1, 1.0f, 2},
        {"levell", "Level L", "dB", K::Continuous, -40, 12, -40, 0, 1},
        {"levelr", "Level R", "dB", K::Continuous, -40, 12, -40, 0, 1},
        {"hubl", "Hub L", "", K::Continuous, 0, 1, 0, 0, 3},
        {"hubr", "Hub R", "", K::Continuous, 0, 1, 0, 0, 3},
        {"count1", "Counter 1", "", K::Continuous, 0, 1, 0, 0, 3},
        {"count10", "Counter 10", "", K::Continuous, 0, 1, 0, 0, 3},
        {"count100", "Counter 100", "", K::Continuous, 0, 1, 0, 0, 3},
        {"mix", "Mix", "%", K::Continuous, 0, 100, 100, 1.0f, 0},
        {"hiss", "Hiss", "%", K::Continuous, 0, 200, 0, 0.0f, 0},
        {"flutter", "Wow & Flutter", "%", K::Continuous, 0, 200, 100, 0.5f, 0},
    };
    Ferrowind plugin;
    ASSERT_EQ(plugin.numParameters(), 14);
    for (std::int32_t i = 0; i < 14; ++i) {
        SCOPED_TRACE(rows[i].id);
        const kesto::Parameter& p = plugin.parameter(i);
        EXPECT_EQ(p.id, rows[i].id);
        EXPECT_EQ(p.name, rows[i].name);
        EXPECT_EQ(p.unit, rows[i].unit);
        EXPECT_EQ(p.kind, rows[i].kind);
        EXPECT_EQ(p.minValue, rows[i].minValue);
        EXPECT_EQ(p.maxValue, rows[i].maxValue);
        EXPECT_EQ(p.defaultValue, rows[i].defaultValue);
        EXPECT_EQ(p.precision, rows[i].precision);
        EXPECT_EQ(p.skew, 1.0f);
        EXPECT_FALSE(p.logarithmic);
        EXPECT_TRUE(p.automatable);
        EXPECT_FLOAT_EQ(plugin.cell(i), rows[i].normalised);
    }
    const std::vector<std::string> tapes{"Consumer Cassette Deck", "Reference Japanese Tape Deck", "Reel-to-Reel"};
    EXPECT_EQ(plugin.parameter(2).choices, tapes);
}

// The registry, the value texts and the published table tell one story: what
// a host reads from the plug-in is what a program that only has the table
// expects, down to every hub frame, counter digit and machine name.
TEST(FerrowindParameters, RegistryAndTextsFollowThePublishedTable) {
    using namespace ferrowind;
    Ferrowind plugin;
    ASSERT_EQ(plugin.numParameters(), kParameterCount);
    for (std::int32_t i = 0; i < kParameterCount; ++i) {
        const PublishedParameter& published = publishedParameter(i);
        const kesto::Parameter& p = plugin.parameter(i);
        SCOPED_TRACE(published.id);
        EXPECT_EQ(p.id, published.id);
        EXPECT_EQ(p.name, published.name);
        EXPECT_EQ(p.unit, published.unit);
        // Only a choice names its positions (a check the compiler cannot make on
        // addresses in every build, the sanitizers' among them).
        EXPECT_EQ(published.kind == PublishedKind::Choice, published.choices != nullptr);
        if (countsWholeNumbers(published.kind)) {
            // Every whole number, stored as the engine encodes it, reads back as itself.
            for (std::int32_t n = 0; static_cast<float>(n) <= published.maximum; ++n) {
                plugin.storeCell(i, static_cast<float>(n) / published.maximum);
                EXPECT_EQ(plugin.parameterText(i), std::to_string(n));
            }
            continue;
        }
        EXPECT_EQ(p.toPlain(0.0f), published.minimum);
        EXPECT_EQ(p.toPlain(1.0f), published.maximum);
        EXPECT_EQ(p.defaultValue, published.defaultValue);
    }
    for (std::size_t k = 0; k < kTapeNames.size(); ++k) {
        EXPECT_EQ(plugin.parameter(kTape).choices[k], kTapeNames[k]);
        plugin.setParameterPlain(kTape, static_cast<float>(k));
        EXPECT_EQ(plugin.parameterText(kTape), kTapeNames[k]);
    }
    for (std::size_t on = 0; on < kSwitchTexts.size(); ++on) {
        plugin.setParameterPlain(kPower, static_cast<float>(on));
        EXPECT_EQ(plugin.parameterText(kPower), kSwitchTexts[on]);
    }
}

TEST(FerrowindParameters, FreshInstanceTextsThroughTheHost) {
    HostedEngine host;
    const char* displays[] = {"+0.0 dB", "+0.0 dB", "Reference Japanese Tape Deck", "On", "-INF", "-INF",
                              "0",       "0",       "0",                            "0",  "0",    "100 %"};
    const char* labels[] = {"dB", "dB", "", "", "dB", "dB", "", "", "", "", "", "%"};
    for (std::int32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(host.effect.parameterDisplay(i), displays[i]) << i;
        EXPECT_EQ(host.effect.parameterLabel(i), labels[i]) << i;
    }
}

TEST(ControlReadings, ModelAndPowerReadByThirdsAndHalves) {
    using namespace ferrowind;
    struct Case {
        float value;
        std::int32_t model;
        bool power;
    };
    const Case cases[] = {
        {0.0f, 0, false},     {0.3332f, 0, false}, {0.3333f, 1, false}, {0.4999f, 1, false},
        {0.49995f, 1, true},  {0.5f, 1, true},     {0.66664f, 2, true}, {1.0f, 2, true},
        {-0.5f, 0, false},    {1.5f, 2, true},     {std::nanf(""), 0, false},
        {-INFINITY, 0, false}, {INFINITY, 2, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modelReading(c.value), c.model) << c.value;
        EXPECT_EQ(powerReading(c.value), c.power) << c.value;
    }
    EXPECT_FALSE(reelReading(0.66663f));
    EXPECT_TRUE(reelReading(0.66664f));
}

TEST(ControlReadings, GainFollowsThePlainLevel) {
    Ferrowind plugin;
    EXPECT_FLOAT_EQ(ferrowind::gainReading(plugin.parameter(0), 0.0f), 0.063095734f);  // -24 dB
    EXPECT_FLOAT_EQ(ferrowind::gainReading(plugin.parameter(0), 1.0f), 3.9810717f);    // +12 dB
    EXPECT_NEAR(ferrowind::gainReading(plugin.parameter(1), 0.4f), 1.0f, 1e-6f);       // 0 dB
    EXPECT_FLOAT_EQ(ferrowind::gainReading(plugin.parameter(1), 1.0f), 7.943282f);     // +18 dB
}

TEST(FerrowindText, RulesPerParameter) {
    Ferrowind plugin;
    struct Case {
        std::int32_t index;
        float stored;  // normalised value in the cell
        const char* text;
    };
    const Case cases[] = {
        {0, 0.0f, "-24.0 dB"},
        {0, 1.0f, "+12.0 dB"},
        {1, 0.0f, "-12.0 dB"},
        {2, 1.0f, "Reel-to-Reel"},
        {2, 0.3f, "Consumer Cassette Deck"},       // toPlain says 1; the engine reads thirds
        {2, 0.5f, "Reference Japanese Tape Deck"},
        {2, 0.7f, "Reel-to-Reel"},                  // toPlain says 1 again
        {3, 0.49996f, "On"},
        {3, 0.4999f, "Off"},
        {4, 0.0f, "-INF"},
        {4, 0.0009f, "-INF"},                       // -39.953 dB
        {4, 0.001f, "-39.9"},                       // -39.948 dB
        {4, (52.0f - 1.9f) / 52.0f, "+10.1"},
        {5, 0.75f, "-1.0"},
        {6, 23.0f / 47.0f, "23"},
        {7, 1.0f, "47"},
        {8, 7.0f / 9.0f, "7"},
        {10, 1.0f, "9"},
        {11, 0.5f, "50 %"},
        {11, 1.0f, "100 %"},
        {11, 0.0f, "0 %"},
        {12, 0.0f, "0 %"},
        {12, 1.0f, "200 %"},
        {13, 0.5f, "100 %"},
        {13, 0.125f, "25 %"},
    };
    for (const Case& c : cases) {
        plugin.storeCell(c.index, c.stored);
        EXPECT_EQ(plugin.parameterText(c.index), c.text) << "parameter " << c.index << " at " << c.stored;
    }
    std::string text;
    EXPECT_TRUE(plugin.formatParameterValue(4, -39.95f, text));
    EXPECT_EQ(text, "-INF");
    EXPECT_TRUE(plugin.formatParameterValue(4, -39.9f, text));
    EXPECT_EQ(text, "-39.9");
    EXPECT_FALSE(plugin.formatParameterValue(14, 0.0f, text));
    // Text entry reads the number, unit or not, as for the levels.
    ASSERT_TRUE(plugin.setParameterFromText(ferrowind::kMix, "30 %"));
    EXPECT_EQ(plugin.parameterText(ferrowind::kMix), "30 %");
    ASSERT_TRUE(plugin.setParameterFromText(ferrowind::kMix, "250"));
    EXPECT_EQ(plugin.parameterText(ferrowind::kMix), "100 %");
    ASSERT_TRUE(plugin.setParameterFromText(ferrowind::kHiss, "150 %"));
    EXPECT_EQ(plugin.parameterText(ferrowind::kHiss), "150 %");
    ASSERT_TRUE(plugin.setParameterFromText(ferrowind::kFlutter, "0"));
    EXPECT_EQ(plugin.parameterText(ferrowind::kFlutter), "0 %");
    EXPECT_FALSE(plugin.formatParameterValue(-1, 0.0f, text));
}
