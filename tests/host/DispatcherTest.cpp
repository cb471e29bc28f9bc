// The dispatcher as a host sees it, with the small test plug-in behind it.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "HostFixture.h"

namespace hosttest {
namespace {

using DispatcherTest = HostFixture;

TEST_F(DispatcherTest, IdentityAndCapabilityAnswers) {
    auto effect = open();
    EXPECT_EQ(effect->dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(effect->dispatch(effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ(effect->dispatch(effGetVendorVersion), 1234);
    EXPECT_EQ(effect->dispatch(effGetTailSize), 9);
    // The default test plug-in neither receives nor sends MIDI, so both channel counts are 0.
    EXPECT_EQ(effect->dispatch(effGetNumMidiInputChannels), 0);
    EXPECT_EQ(effect->dispatch(effGetNumMidiOutputChannels), 0);
    // Only 32-bit processing is accepted: 1 for 32, 0 for 64.
    EXPECT_EQ(effect->dispatch(effSetProcessPrecision, 0, kVstProcessPrecision32), 1);
    EXPECT_EQ(effect->dispatch(effSetProcessPrecision, 0, kVstProcessPrecision64), 0);
    EXPECT_EQ(effect->effectName(), "Test Effect");
    EXPECT_EQ(effect->vendorString(), "Test Vendor");
    // The product string is the effect name.
    EXPECT_EQ(effect->productString(), "Test Effect");
}

TEST_F(DispatcherTest, MidiFlagsDecideCategoryChannelsAndCanDo) {
    struct Case {
        bool synth, receives, sends;
        VstIntPtr category, midiIn, midiOut, receiveAnswer, sendAnswer;
    };
    // Each row sets one MIDI flag. A synth or a receiving plug-in reports 16 input channels and
    // answers 1 to the receive capabilities, and a sending one reports 16 output channels and
    // answers 1 to the send ones. Otherwise the counts are 0 and the answers -1.
    const Case cases[] = {
        {false, false, false, kPlugCategEffect, 0, 0, -1, -1},
        {true, false, false, kPlugCategSynth, 16, 0, 1, -1},
        {false, true, false, kPlugCategEffect, 16, 0, 1, -1},
        {false, false, true, kPlugCategEffect, 0, 16, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "synth " << c.synth << " receives " << c.receives << " sends " << c.sends);
        // A fresh instance for each row, with the lambda setting the flags on the test plug-in.
        auto effect = open([&c](TestPlugin& p) {
            p.isSynth = c.synth;
            p.receivesMidi = c.receives;
            p.sendsMidi = c.sends;
        });
        // The flags word keeps the same base bits for every row; only a synth adds
        // effFlagsIsSynth.
        EXPECT_EQ(effect->record().flags, 48 | (c.synth ? effFlagsIsSynth : 0));
        EXPECT_EQ(effect->dispatch(effGetPlugCategory), c.category);
        EXPECT_EQ(effect->dispatch(effGetNumMidiInputChannels), c.midiIn);
        EXPECT_EQ(effect->dispatch(effGetNumMidiOutputChannels), c.midiOut);
        // Both spellings of each capability answer alike.
        EXPECT_EQ(effect->canDo("receiveVstEvents"), c.receiveAnswer);
        EXPECT_EQ(effect->canDo("receiveVstMidiEvent"), c.receiveAnswer);
        EXPECT_EQ(effect->canDo("sendVstEvents"), c.sendAnswer);
        EXPECT_EQ(effect->canDo("sendVstMidiEvent"), c.sendAnswer);
    }
}

TEST_F(DispatcherTest, CanDoAnswersByExactText) {
    auto effect = open();
    // Listed capabilities answer 1 or -1; any other text answers 0, even one differing only by a
    // trailing space or letter case, and so do the empty string and a null pointer.
    EXPECT_EQ(effect->canDo("receiveVstTimeInfo"), 1);
    EXPECT_EQ(effect->canDo("bypass"), -1);
    EXPECT_EQ(effect->canDo("offline"), -1);
    EXPECT_EQ(effect->canDo("receiveVstTimeInfo "), 0);
    EXPECT_EQ(effect->canDo("Bypass"), 0);
    EXPECT_EQ(effect->canDo(""), 0);
    EXPECT_EQ(effect->dispatch(effCanDo, 0, 0, nullptr), 0);
}

TEST_F(DispatcherTest, TextsAreCutAtTheirLimitsWithOneNul) {
    // Static, so the captureless lambda can use them and the pointers handed to the plug-in stay
    // valid while it exists.
    static const char* kLongName = "0123456789012345678901234567890123456789";  // 40 characters
    static const std::string kLongVendor(80, 'v');
    auto effect = open([](TestPlugin& p) {
        p.effectName = kLongName;
        p.vendorName = kLongVendor.c_str();
    });
    struct Case {
        std::int32_t opcode;
        std::size_t limit;
        std::string expected;
    };
    // Effect names stop at 32 characters, vendor and product strings at 64, parameter names at 31.
    // The 40-character name fits the product limit whole, and index 2 selects the parameter whose
    // name is longer than 31.
    const Case cases[] = {
        {effGetEffectName, 32, std::string(kLongName, 32)},
        {effGetProductString, 64, kLongName},
        {effGetVendorString, 64, kLongVendor.substr(0, 64)},
        {effGetParamName, 31, std::string("A Parameter Name Longer Than Thirty-One Characters").substr(0, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opcode);
        SentinelBuffer<> buffer;
        effect->dispatch(c.opcode, 2, 0, buffer.data());
        EXPECT_EQ(std::string(buffer.data()), c.expected);
        EXPECT_LE(c.expected.size(), c.limit);
        // Every sentinel byte after the single NUL must be unchanged, so the dispatcher neither
        // pads the buffer nor writes past the terminator.
        EXPECT_TRUE(buffer.untouchedFrom(c.expected.size() + 1)) << "wrote beyond its NUL";
    }
}

TEST_F(DispatcherTest, NullTextSourceWritesAnEmptyString) {
    // A null vendor name still answers 1 and writes only the terminator.
    auto effect = open([](TestPlugin& p) { p.vendorName = nullptr; });
    SentinelBuffer<> buffer;
    EXPECT_EQ(effect->dispatch(effGetVendorString, 0, 0, buffer.data()), 1);
    EXPECT_EQ(buffer.bytes[0], '\0');
    EXPECT_TRUE(buffer.untouchedFrom(1));
}

TEST_F(DispatcherTest, ParameterTextsAndTextEntry) {
    auto effect = open();
    EXPECT_EQ(effect->parameterName(0), "Gain");
    EXPECT_EQ(effect->parameterLabel(0), "dB");
    EXPECT_EQ(effect->parameterLabel(1), "");
    // Gain shows 0.0 at its starting normalised 0.5; the text 5 sets it to 0.75, which then shows
    // as 5.0.
    EXPECT_EQ(effect->parameterDisplay(0), "0.0");
    EXPECT_TRUE(effect->stringToParameter(0, "5"));
    EXPECT_FLOAT_EQ(effect->getParameter(0), 0.75f);
    EXPECT_EQ(effect->parameterDisplay(0), "5.0");
    // Text that is not a number is refused.
    EXPECT_FALSE(effect->stringToParameter(0, "loud"));
    EXPECT_TRUE(effect->canBeAutomated(0));
    EXPECT_FALSE(effect->canBeAutomated(2));

    VstParameterProperties properties{};
    // Parameter 1 is a switch whose properties carry the label Power.
    ASSERT_TRUE(effect->parameterProperties(1, properties));
    EXPECT_EQ(properties.flags, kVstParameterIsSwitch);
    EXPECT_STREQ(properties.label, "Power");
}

TEST_F(DispatcherTest, BadParameterIndicesAnswerZeroAndWriteNothing) {
    auto effect = open();
    const std::int32_t opcodes[] = {effGetParamLabel, effGetParamDisplay, effGetParamName,
                                    effCanBeAutomated, effString2Parameter, effGetParameterProperties};
    for (std::int32_t opcode : opcodes) {
        // Below the range, one past the last index, and a large positive index.
        for (std::int32_t index : {-1, effect->numParams(), 1 << 30}) {
            SCOPED_TRACE(testing::Message() << "opcode " << opcode << " index " << index);
            // Large enough for VstParameterProperties, so any write there would show in the byte
            // comparison.
            SentinelBuffer<sizeof(VstParameterProperties) + 64> buffer;
            // effString2Parameter gets valid text, so only the bad index can make it fail.
            if (opcode == effString2Parameter) std::strcpy(buffer.data(), "1");
            const auto before = buffer.bytes;
            EXPECT_EQ(effect->dispatch(opcode, index, 0, buffer.data()), 0);
            EXPECT_EQ(buffer.bytes, before);
        }
    }
    // Gain keeps its starting 0.5, so no bad index reached parameter 0.
    EXPECT_FLOAT_EQ(effect->getParameter(0), 0.5f);
}

TEST_F(DispatcherTest, NullPointersWriteNothingAndAnswerAsListed) {
    auto effect = open();
    struct Case {
        std::int32_t opcode;
        std::int32_t index;
        VstIntPtr answer;
    };
    // With a null buffer, the effect, vendor and product name getters answer 1, as do
    // effGetProgramNameIndexed and effProcessEvents; every other listed opcode answers 0. The
    // value 16 passed with each call gives effSetChunk a size, so only the null pointer stops it.
    const Case cases[] = {
        {effGetProgramName, 0, 0},        {effGetParamLabel, 0, 0},       {effGetParamDisplay, 0, 0},
        {effGetParamName, 0, 0},          {effGetChunk, 0, 0},            {effSetChunk, 0, 0},
        {effString2Parameter, 0, 0},      {effGetProgramNameIndexed, 0, 1}, {effGetInputProperties, 0, 0},
        {effGetOutputProperties, 0, 0},   {effGetEffectName, 0, 1},       {effGetVendorString, 0, 1},
        {effGetProductString, 0, 1},      {effCanDo, 0, 0},               {effGetParameterProperties, 0, 0},
        {effProcessEvents, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opcode);
        EXPECT_EQ(effect->dispatch(c.opcode, c.index, 16, nullptr), c.answer);
    }
    // effSetChunk and effString2Parameter with null data left Gain at 0.5.
    EXPECT_FLOAT_EQ(effect->getParameter(0), 0.5f);
}

// Opcodes 0..79 that the table does not list, and numbers outside it.
std::vector<std::int32_t> zeroAnswerOpcodes() {
    // Named and bare opcode numbers, plus -1, 80 and 1000, which lie outside 0..79.
    std::vector<std::int32_t> opcodes = {effOpen, effSetProgramName, 9, 28, 46, effVendorSpecific, 57, -1, 80, 1000};
    // Inclusive ranges, so {13, 22} adds ten opcodes.
    const std::pair<std::int32_t, std::int32_t> ranges[] = {{13, 22}, {30, 32}, {36, 44}, {53, 55}, {59, 76}};
    for (auto [first, last] : ranges)
        for (std::int32_t opcode = first; opcode <= last; ++opcode) opcodes.push_back(opcode);
    return opcodes;
}

TEST_F(DispatcherTest, UnlistedOpcodesAnswerZeroAndDoNothing) {
    auto effect = open();
    // Drops the calls recorded while opening, so only calls made by these opcodes would show.
    effect->clearCalls();
    for (std::int32_t opcode : zeroAnswerOpcodes()) {
        SCOPED_TRACE(opcode);
        SentinelBuffer<> buffer;
        // Every argument is nonzero and a buffer is passed, so an opcode that used any of them
        // would show in the answer, the buffer or the counters.
        EXPECT_EQ(effect->dispatch(opcode, 1, 1, buffer.data(), 1.0f), 0);
        EXPECT_TRUE(buffer.untouched());
    }
    EXPECT_EQ(counters.prepared, 0);
    EXPECT_EQ(counters.resets, 0);
    EXPECT_TRUE(effect->calls().empty());
    // effSetProgramName, which is in the list, leaves the program name unchanged.
    EXPECT_EQ(effect->programName(), "Default");
}

TEST_F(DispatcherTest, WithoutProgramsThereIsOneCalledDefault) {
    auto effect = open();
    // With no programs the record still declares one, program 0, named Default.
    EXPECT_EQ(effect->record().numPrograms, 1);
    EXPECT_EQ(effect->program(), 0);
    // Selecting a missing program answers 0 and keeps program 0.
    EXPECT_EQ(effect->dispatch(effSetProgram, 0, 3), 0);
    EXPECT_EQ(effect->program(), 0);
    EXPECT_EQ(effect->programName(), "Default");
    std::string name;
    EXPECT_TRUE(effect->programNameIndexed(0, name));
    EXPECT_EQ(name, "Default");
    // Index 1 and index -1 both lie outside the single program.
    EXPECT_FALSE(effect->programNameIndexed(1, name));
    EXPECT_FALSE(effect->programNameIndexed(-1, name));
}

TEST_F(DispatcherTest, ProgramsAreSelectedAndNamedWithinTheirLimit) {
    auto effect = open([](TestPlugin& p) {
        p.programs.push_back({"Quiet", {-10.0f}});
        p.programs.push_back({"A program name of thirty characters", {10.0f}});
    });
    EXPECT_EQ(effect->record().numPrograms, 2);
    effect->setProgram(1);
    EXPECT_EQ(effect->program(), 1);
    // The current program's name is cut to 24 characters.
    EXPECT_EQ(effect->programName(), std::string("A program name of thirty characters").substr(0, 24));
    // Program 1 holds plain 10 for Gain, which sets its normalised value to 1.
    EXPECT_FLOAT_EQ(effect->getParameter(0), 1.0f);
    std::string name;
    EXPECT_TRUE(effect->programNameIndexed(0, name));
    EXPECT_EQ(name, "Quiet");
    EXPECT_FALSE(effect->programNameIndexed(2, name));

    SentinelBuffer<> buffer;
    // An index past the two programs answers 0 and writes nothing.
    EXPECT_EQ(effect->dispatch(effGetProgramNameIndexed, 5, 0, buffer.data()), 0);
    EXPECT_TRUE(buffer.untouched());
}

TEST_F(DispatcherTest, PinProperties) {
    auto effect = open([](TestPlugin& p) { p.numOutputs = 3; });
    struct Case {
        std::int32_t opcode, index;
        const char* label;
        const char* shortLabel;
        std::int32_t flags;
    };
    // With three outputs, labels count from 1, the first channel in each direction answers flags 3
    // and the others 1, and the arrangement type is 0.
    const Case cases[] = {
        {effGetInputProperties, 0, "In 1", "In1", 3},   {effGetInputProperties, 1, "In 2", "In2", 1},
        {effGetOutputProperties, 0, "Out 1", "Out1", 3}, {effGetOutputProperties, 1, "Out 2", "Out2", 1},
        {effGetOutputProperties, 2, "Out 3", "Out3", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        VstPinProperties properties;
        // Filling with the sentinel byte first shows which bytes the dispatcher writes; the last
        // label byte and the last future byte must come back as NUL.
        std::memset(&properties, kSentinel, sizeof properties);
        ASSERT_EQ(effect->dispatch(c.opcode, c.index, 0, &properties), 1);
        EXPECT_STREQ(properties.label, c.label);
        EXPECT_STREQ(properties.shortLabel, c.shortLabel);
        EXPECT_EQ(properties.flags, c.flags);
        EXPECT_EQ(properties.arrangementType, 0);
        EXPECT_EQ(properties.label[63], '\0');
        EXPECT_EQ(properties.future[47], '\0');
    }
    // Indices past the two inputs or the three outputs, and -1, answer 0 and write nothing.
    for (auto [opcode, index] : {std::pair{effGetInputProperties, 2}, {effGetInputProperties, -1},
                                 {effGetOutputProperties, 3}}) {
        SentinelBuffer<sizeof(VstPinProperties)> buffer;
        EXPECT_EQ(effect->dispatch(opcode, index, 0, buffer.data()), 0);
        EXPECT_TRUE(buffer.untouched());
    }
}

TEST_F(DispatcherTest, ChunkIsTheSameForBankAndProgramAndLoadsIntoAFreshInstance) {
    auto source = open();
    source->setParameter(0, 0.3f);
    source->setParameter(1, 0.0f);
    const std::vector<std::uint8_t> bank = source->getChunk(true);
    const std::vector<std::uint8_t> program = source->getChunk(false);
    ASSERT_FALSE(bank.empty());
    // Bank and program chunks are equal byte for byte.
    EXPECT_EQ(bank, program);

    auto target = open();
    EXPECT_TRUE(target->setChunk(bank));
    // Exact equality: the chunk restores 0.3 and 0.0 without rounding.
    EXPECT_EQ(target->getParameter(0), 0.3f);
    EXPECT_EQ(target->getParameter(1), 0.0f);

    // Four bytes that are not a valid chunk are refused.
    EXPECT_FALSE(target->setChunk({'n', 'o', 'p', 'e'}));
    std::vector<std::uint8_t> copy(bank);
    EXPECT_EQ(target->dispatch(effSetChunk, 0, -1, copy.data()), 0) << "a negative size is no size";
}

TEST_F(DispatcherTest, ChunkThatCannotBeBuiltAnswersZeroWithoutThrowing) {
    auto effect = open([](TestPlugin& p) { p.failSaveState = true; });
    void* data = nullptr;
    // The test plug-in fails while saving; the dispatcher answers 0, and no exception reaches the
    // host.
    EXPECT_EQ(effect->dispatch(effGetChunk, 0, 0, &data), 0);
}

TEST_F(DispatcherTest, SampleRateBlockSizeAndMains) {
    auto effect = open();
    effect->setSampleRate(48000.0f);
    effect->setBlockSize(256);
    effect->mainsChanged(false);
    // Announcing the rate and block size and switching mains off neither prepares nor resets.
    EXPECT_EQ(counters.prepared, 0);
    EXPECT_EQ(counters.resets, 0);
    // Switching mains on prepares with the announced 256 and 48000 and resets at least once.
    effect->mainsChanged(true);
    EXPECT_EQ(counters.prepared, 1);
    EXPECT_EQ(counters.lastPrepareBlockSize, 256);
    EXPECT_EQ(counters.lastPrepareRate, 48000.0);
    EXPECT_GE(counters.resets, 1);

    // A later rate change makes the next processed block prepare again with 96000.
    effect->setSampleRate(96000.0f);
    vsthost::AudioBuffer buffer(2, 64);
    effect->processInPlace(buffer);
    EXPECT_EQ(counters.prepared, 2);
    EXPECT_EQ(counters.lastPrepareRate, 96000.0);
}

TEST_F(DispatcherTest, ProcessEventsQueuesForTheNextBlock) {
    auto effect = open();
    // Two events at offsets 0 and 5; the dispatcher answers 1 and holds them until a block runs.
    EXPECT_EQ(effect->processEvents({{0, 0x90, 60, 100}, {5, 0x80, 60, 0}}), 1);
    vsthost::AudioBuffer buffer(2, 32);
    effect->processInPlace(buffer);
    // The block delivers both queued events to the plug-in.
    EXPECT_EQ(counters.midiEventsSeen, 2);
}

TEST_F(DispatcherTest, CloseDestroysTheInstance) {
    auto effect = open();
    // Closing answers 0, marks the wrapper closed and destroys the instance exactly once.
    EXPECT_EQ(effect->dispatch(effClose), 0);
    EXPECT_FALSE(effect->isOpen());
    EXPECT_EQ(counters.destroyed, 1);
}

TEST_F(DispatcherTest, RecordWithoutInstanceAnswersNothing) {
    auto effect = open();
    AEffect orphan = effect->record();
    // A copy of the record whose instance pointer is null; every entry point must then do nothing.
    orphan.object = nullptr;
    SentinelBuffer<> buffer;
    // Every opcode from -1 to 80 answers 0 and writes nothing.
    for (std::int32_t opcode = -1; opcode <= 80; ++opcode)
        EXPECT_EQ(orphan.dispatcher(&orphan, opcode, 0, 0, buffer.data(), 0.0f), 0) << opcode;
    EXPECT_TRUE(buffer.untouched());
    EXPECT_EQ(orphan.getParameter(&orphan, 0), 0.0f);
    orphan.setParameter(&orphan, 0, 1.0f);
    float samples[4] = {1, 2, 3, 4};
    float* channels[2] = {samples, samples};
    // Processing through the orphan leaves the samples as they were.
    orphan.processReplacing(&orphan, channels, channels, 4);
    EXPECT_EQ(samples[3], 4.0f);
    // Nothing was destroyed, and the real instance still has Gain at 0.5, so setParameter through
    // the copy reached no instance.
    EXPECT_EQ(counters.destroyed, 0);
    EXPECT_FLOAT_EQ(effect->getParameter(0), 0.5f);
}

}  // namespace
}  // namespace hosttest
