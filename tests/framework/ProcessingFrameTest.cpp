/*
 * Drives a RecordingPlugin through processBlock and activate, and checks what the plug-in recorded
 * to pin down the frame around process. The checks cover when prepare and reset run, what the
 * ProcessContext carries, how outputs are cleared, and how queued host MIDI is filtered, sorted
 * and clamped. They also cover how transport is read from the host, how outbound MIDI reaches it,
 * and how a throwing prepare or process is contained. Buffers and HostEventList build the host
 * side of a block, and FakeHost answers host requests. Each test starts from a fresh plug-in, so
 * nothing is prepared before its first block or activate.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "RecordingPlugin.h"
#include "framework/FlushToZero.h"

using testing_support::FakeHost;
using testing_support::RecordingPlugin;

namespace {

// Two input and two output channels of one block.
struct Buffers {
    // Inputs are filled with 0.25 and outputs with 9.0, so a cleared output (0.0) and an untouched
    // in-place channel (0.25) can both be told apart from what the host left; the pointer arrays
    // come last because members are initialised in declaration order.
    explicit Buffers(std::int32_t n)
        : in(2, std::vector<float>(static_cast<std::size_t>(n), 0.25f)),
          out(2, std::vector<float>(static_cast<std::size_t>(n), 9.0f)),
          inputs{in[0].data(), in[1].data()},
          outputs{out[0].data(), out[1].data()} {}
    std::vector<std::vector<float>> in, out;
    // The channel pointer arrays a host would pass; they point into in and out, so they are valid
    // only while this Buffers lives.
    std::array<float*, 2> inputs, outputs;
};

// The buffers die when this returns, so a recorded context's channel pointers must not be read
// afterwards; only the recorded sample copies stay usable.
void runBlock(kesto::Plugin& plugin, std::int32_t n) {
    Buffers b(n);
    plugin.processBlock(b.inputs.data(), b.outputs.data(), n);
}

// A host list of short MIDI events; the caller may null or retype entries.
struct HostEventList {
    // Each event is a note-on with velocity 100 whose second data byte is its index masked to 7
    // bits, so tests can tell arrival order after sorting.
    explicit HostEventList(const std::vector<std::int32_t>& deltas) : midi(deltas.size()) {
        for (std::size_t i = 0; i < deltas.size(); ++i) {
            midi[i] = VstMidiEvent{};
            midi[i].type = kVstMidiType;
            midi[i].byteSize = sizeof(VstMidiEvent);
            midi[i].deltaFrames = deltas[i];
            midi[i].midiData[0] = static_cast<char>(0x90);
            midi[i].midiData[1] = static_cast<char>(i & 0x7F);  // arrival order
            midi[i].midiData[2] = 100;
        }
        // Allocates the list header plus one pointer per event, so the pointer array can run past
        // its declared length inside this buffer.
        storage.resize(sizeof(VstEvents) + deltas.size() * sizeof(VstEvent*));
        list = reinterpret_cast<VstEvents*>(storage.data());
        list->numEvents = static_cast<std::int32_t>(deltas.size());
        list->reserved = 0;
        // pointers aliases the list's own array, so nulling pointers[i] changes what queueEvents
        // sees.
        pointers = list->events;
        for (std::size_t i = 0; i < deltas.size(); ++i) pointers[i] = reinterpret_cast<VstEvent*>(&midi[i]);
    }
    std::vector<VstMidiEvent> midi;
    std::vector<std::uint8_t> storage;
    VstEvents* list;
    VstEvent** pointers;  // the host's room behind the two declared entries
};

// Fixed transport values with only the flags varying, so a test can see which fields the frame
// copies for a given set of flags.
VstTimeInfo timeInfo(std::int32_t flags) {
    VstTimeInfo info{};
    info.samplePos = 4410.0;
    info.ppqPos = 8.5;
    info.tempo = 96.0;
    info.barStartPos = 8.0;
    info.cycleStartPos = 4.0;
    info.cycleEndPos = 12.0;
    info.timeSigNumerator = 7;
    info.timeSigDenominator = 8;
    info.flags = flags;
    return info;
}

}  // namespace

// Two 64-sample blocks cause a single prepare, with the default block size 128 and rate 44100, so
// preparation happens on the first block, not on every block.
TEST(ProcessingFrame, PreparesLazilyWithTheAnnouncedOrTheBlockSize) {
    RecordingPlugin plugin;
    runBlock(plugin, 64);
    runBlock(plugin, 64);
    ASSERT_EQ(plugin.prepareCalls.size(), 1u);
    EXPECT_EQ(plugin.prepareCalls[0].maxBlockSize, 128);
    EXPECT_EQ(plugin.prepareCalls[0].sampleRate, 44100.0);

    // A new sample rate makes the next block prepare again.
    plugin.setSampleRate(48000.0);
    runBlock(plugin, 64);
    ASSERT_EQ(plugin.prepareCalls.size(), 2u);
    EXPECT_EQ(plugin.prepareCalls[1].sampleRate, 48000.0);

    // With an announced size of 0 the frame prepares with the block's own length, 77, and records
    // it as the block size.
    plugin.setBlockSize(0);
    runBlock(plugin, 77);
    ASSERT_EQ(plugin.prepareCalls.size(), 3u);
    EXPECT_EQ(plugin.prepareCalls[2].maxBlockSize, 77);
    EXPECT_EQ(plugin.blockSize, 77);
}

TEST(ProcessingFrame, ALongerBlockRaisesTheSizeWithoutANewPrepare) {
    RecordingPlugin plugin;
    plugin.setBlockSize(512);
    runBlock(plugin, 512);
    // A block longer than announced raises blockSize to 1024 and is processed in full without
    // calling prepare again.
    runBlock(plugin, 1024);
    EXPECT_EQ(plugin.prepareCalls.size(), 1u);
    EXPECT_EQ(plugin.blockSize, 1024);
    ASSERT_EQ(plugin.processCalls.size(), 2u);
    EXPECT_EQ(plugin.processCalls[1].context.numSamples, 1024);

    // The prepare forced by the rate change uses the raised 1024 rather than the announced 512.
    plugin.setSampleRate(96000.0);
    runBlock(plugin, 16);
    ASSERT_EQ(plugin.prepareCalls.size(), 2u);
    EXPECT_EQ(plugin.prepareCalls[1].maxBlockSize, 1024);
}

TEST(ProcessingFrame, ResetRunsBeforeTheBlockAfterAStateChange) {
    RecordingPlugin plugin;
    runBlock(plugin, 8);
    // Drops the entries from the first block so only the blocks after the state change are
    // compared.
    plugin.log.clear();
    // Setting stateChanged makes only the next block call reset before process and clear the flag;
    // the block after it processes without a reset.
    plugin.stateChanged.store(true);
    runBlock(plugin, 8);
    runBlock(plugin, 8);
    EXPECT_EQ(plugin.log, (std::vector<std::string>{"reset", "process", "process"}));
    EXPECT_FALSE(plugin.stateChanged.load());
}

TEST(ProcessingFrame, ActivatePreparesWhenNeededResetsAndDropsMidi) {
    RecordingPlugin plugin;
    // A negative announced size is passed to prepare unchanged.
    plugin.setBlockSize(-3);
    HostEventList events({1, 2});
    // Events queued before activate are discarded by it.
    plugin.queueEvents(events.list);
    plugin.stateChanged.store(true);
    EXPECT_TRUE(plugin.activate());
    EXPECT_EQ(plugin.log, (std::vector<std::string>{"prepare", "reset"}));
    EXPECT_EQ(plugin.prepareCalls[0].maxBlockSize, -3);  // passed as announced
    EXPECT_EQ(plugin.numInboundEvents, 0);
    EXPECT_TRUE(plugin.stateChanged.load());  // activate leaves the flag to the next block

    // Once prepared, activate only resets: the log gains a second reset and no second prepare.
    EXPECT_TRUE(plugin.activate());
    EXPECT_EQ(plugin.log, (std::vector<std::string>{"prepare", "reset", "reset"}));
}

TEST(ProcessingFrame, ContextCarriesTheBlockAndTheIdentity) {
    RecordingPlugin plugin;
    plugin.setSampleRate(22050.0);
    Buffers b(32);
    plugin.processBlock(b.inputs.data(), b.outputs.data(), 32);
    ASSERT_EQ(plugin.processCalls.size(), 1u);
    const kesto::ProcessContext& c = plugin.processCalls[0].context;
    // The context holds the host's channel pointers themselves, along with both channel counts,
    // the block length and the current sample rate.
    EXPECT_EQ(c.inputs[1], b.inputs[1]);
    EXPECT_EQ(c.outputs[0], b.outputs[0]);
    EXPECT_EQ(c.numInputs, 2);
    EXPECT_EQ(c.numOutputs, 2);
    EXPECT_EQ(c.numSamples, 32);
    EXPECT_EQ(c.sampleRate, 22050.0);
    EXPECT_EQ(c.numEvents, 0);
}

TEST(ProcessingFrame, OutputsAreClearedUnlessProcessedInPlace) {
    RecordingPlugin plugin;
    Buffers b(16);
    // Output channel 0 is the same memory as input 0, so it must keep its 0.25 input, while
    // channel 1 is cleared from 9.0 to 0.0 before process sees it.
    std::array<float*, 2> outputs = {b.inputs[0], b.outputs[1]};  // channel 0 in place
    plugin.processBlock(b.inputs.data(), outputs.data(), 16);
    const auto& seen = plugin.processCalls[0].outputs;
    EXPECT_EQ(seen[0], std::vector<float>(16, 0.25f));
    EXPECT_EQ(seen[1], std::vector<float>(16, 0.0f));


    // Without an input array every output is cleared; a null channel is skipped.
    RecordingPlugin noInputs;
    // The first process wrote 0.5 into the first sample of each output, so channel 1 is refilled
    // with 9.0 to make clearing visible again.
    b.out[1].assign(16, 9.0f);
    std::array<float*, 2> withNull = {nullptr, b.outputs[1]};
    // With a null input array nothing can be in place, so each non-null output is cleared; process
    // records the null channel as empty.
    noInputs.processBlock(nullptr, withNull.data(), 16);
    EXPECT_TRUE(noInputs.processCalls[0].outputs[0].empty());
    EXPECT_EQ(noInputs.processCalls[0].outputs[1], std::vector<float>(16, 0.0f));
}

TEST(ProcessingFrame, EventsAreSortedStablyAndClampedIntoTheBlock) {
    RecordingPlugin plugin;
    // Deltas 10, 3, 10, 3, -5, 600 arrive as indices 0 to 5.
    HostEventList events({10, 3, 10, 3, -5, 600});
    EXPECT_EQ(plugin.queueEvents(events.list), 1);
    runBlock(plugin, 512);
    const std::vector<kesto::MidiEvent>& seen = plugin.processCalls[0].events;
    ASSERT_EQ(seen.size(), 6u);
    // Stable sort by offset: -5 clamps to 0 (index 4), the two 3s keep arrival order 1 then 3, the
    // two 10s keep 0 then 2, and 600 clamps to 511, the last sample of the 512-sample block (index
    // 5).
    const std::int32_t offsets[] = {0, 3, 3, 10, 10, 511};
    const std::uint8_t arrival[] = {4, 1, 3, 0, 2, 5};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].sampleOffset, offsets[i]) << i;
        EXPECT_EQ(seen[i].data[1], arrival[i]) << i;
        EXPECT_EQ(seen[i].data[0], 0x90);
        EXPECT_EQ(seen[i].size, 3);
    }
    // The block that delivers the queue empties it, so the next block sees no events.
    EXPECT_EQ(plugin.numInboundEvents, 0);
    runBlock(plugin, 512);
    EXPECT_TRUE(plugin.processCalls[1].events.empty());
}

TEST(ProcessingFrame, IntakeAccumulatesSkipsNonMidiAndStopsAtTheQueueSize) {
    RecordingPlugin plugin;
    HostEventList first({1, 2, 3});
    // Of the three events only index 0 is taken: index 1 is retyped to SysEx and skipped, and the
    // pointer to index 2 is nulled and skipped.
    first.midi[1].type = kVstSysExType;
    first.pointers[2] = nullptr;
    plugin.queueEvents(first.list);
    EXPECT_EQ(plugin.numInboundEvents, 1);

    // kMaxMidiEvents more arrive but only kMaxMidiEvents - 1 slots remain, so intake stops and the
    // last one stored is index kMaxMidiEvents - 2 of this list.
    HostEventList many(std::vector<std::int32_t>(kesto::kMaxMidiEvents, 7));
    plugin.queueEvents(many.list);
    EXPECT_EQ(plugin.numInboundEvents, kesto::kMaxMidiEvents);
    EXPECT_EQ(plugin.inboundEvents.back().data[1], static_cast<std::uint8_t>((kesto::kMaxMidiEvents - 2) & 0x7F));

    // A null list and an empty list are both accepted with 1 and add nothing.
    EXPECT_EQ(plugin.queueEvents(nullptr), 1);
    HostEventList none({});
    EXPECT_EQ(plugin.queueEvents(none.list), 1);
    runBlock(plugin, 16);
    EXPECT_EQ(plugin.processCalls[0].events.size(), static_cast<std::size_t>(kesto::kMaxMidiEvents));
    // The full queue is delivered, and the event from the first list, at offset 1, sorts ahead of
    // the 7s.
    EXPECT_EQ(plugin.processCalls[0].events[0].sampleOffset, 1);
}

TEST(ProcessingFrame, TransportDefaultsWithoutAnAnswer) {
    RecordingPlugin plugin;
    // Without a host callback no time request is made and the context keeps its defaults.
    runBlock(plugin, 8);  // no host at all
    FakeHost host;
    host.attach(plugin);
    // FakeHost with no timeInfo answers the time request with 0, which the frame treats as no
    // answer.
    runBlock(plugin, 8);  // host answers null
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].opcode, audioMasterGetTime);
    EXPECT_EQ(host.requests[0].index, 0);
    EXPECT_EQ(host.requests[0].value, 0x3E00);
    EXPECT_EQ(host.requests[0].ptr, nullptr);
    EXPECT_EQ(host.requests[0].opt, 0.0f);
    // Both blocks, one with no host and one with a null answer, give the same defaults: nothing
    // valid, tempo 120, 4/4 and all positions 0.
    for (const auto& call : plugin.processCalls) {
        const kesto::ProcessContext& c = call.context;
        EXPECT_FALSE(c.timeInfoValid || c.playing || c.recording || c.cycleActive || c.tempoValid || c.ppqValid);
        EXPECT_EQ(c.tempo, 120.0);
        EXPECT_EQ(c.timeSigNumerator, 4);
        EXPECT_EQ(c.timeSigDenominator, 4);
        EXPECT_EQ(c.ppqPosition + c.barStartPosition + c.cycleStart + c.cycleEnd + c.samplePosition, 0.0);
    }
}

TEST(ProcessingFrame, TransportFieldsFollowTheHostFlags) {
    RecordingPlugin plugin;
    FakeHost host;
    host.attach(plugin);
    const VstTimeInfo all = timeInfo(kVstTransportPlaying | kVstTransportRecording | kVstTransportCycleActive |
                                     kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid |
                                     kVstTimeSigValid);
    // The host returns the address of this local, which outlives both blocks.
    host.timeInfo = &all;
    runBlock(plugin, 8);
    // With no flags the answer still marks timeInfoValid and supplies samplePosition, but every
    // flag-guarded field falls back to its default.
    const VstTimeInfo bare = timeInfo(0);
    host.timeInfo = &bare;
    runBlock(plugin, 8);

    const kesto::ProcessContext& a = plugin.processCalls[0].context;
    EXPECT_TRUE(a.timeInfoValid && a.playing && a.recording && a.cycleActive && a.tempoValid && a.ppqValid);
    EXPECT_EQ(a.samplePosition, 4410.0);
    EXPECT_EQ(a.tempo, 96.0);
    EXPECT_EQ(a.ppqPosition, 8.5);
    EXPECT_EQ(a.barStartPosition, 8.0);
    EXPECT_EQ(a.cycleStart, 4.0);
    EXPECT_EQ(a.cycleEnd, 12.0);
    EXPECT_EQ(a.timeSigNumerator, 7);
    EXPECT_EQ(a.timeSigDenominator, 8);

    const kesto::ProcessContext& b = plugin.processCalls[1].context;
    EXPECT_TRUE(b.timeInfoValid);
    EXPECT_EQ(b.samplePosition, 4410.0);  // read whenever an answer came back
    EXPECT_FALSE(b.playing || b.tempoValid || b.ppqValid);
    EXPECT_EQ(b.tempo, 120.0);
    EXPECT_EQ(b.ppqPosition + b.barStartPosition + b.cycleStart + b.cycleEnd, 0.0);
    EXPECT_EQ(b.timeSigNumerator, 4);
    EXPECT_EQ(b.timeSigDenominator, 4);
}

TEST(ProcessingFrame, OutboundMidiGoesOutOnlyWhenThePluginSendsMidi) {
    RecordingPlugin plugin;
    FakeHost host;
    host.attach(plugin);
    kesto::MidiEvent noteOn;
    noteOn.sampleOffset = 5;
    noteOn.data = {0x90, 60, 127};
    noteOn.size = 3;
    kesto::MidiEvent noteOff = noteOn;
    noteOff.data = {0x80, 60, 0};
    plugin.toSend = {noteOn, noteOff};

    // Because sendsMidi is false, the events sent from process are dropped and the only request is
    // the time query.
    runBlock(plugin, 8);  // sendsMidi false: dropped
    EXPECT_EQ(host.requests.size(), 1u);

    plugin.sendsMidi = true;
    // This block makes two requests: the time query before process, then one
    // audioMasterProcessEvents carrying both events, so the send is at index 2.
    runBlock(plugin, 8);
    ASSERT_EQ(host.requests.size(), 3u);
    const testing_support::HostRequest& sent = host.requests[2];
    EXPECT_EQ(sent.opcode, audioMasterProcessEvents);
    EXPECT_EQ(sent.index, 0);
    EXPECT_EQ(sent.value, 0);
    // The list handed to the host is the plug-in's own outboundList.
    EXPECT_EQ(sent.ptr, &plugin.outboundList);
    ASSERT_EQ(sent.midi.size(), 2u);
    EXPECT_EQ(sent.midi[0].type, kVstMidiType);
    EXPECT_EQ(sent.midi[0].byteSize, 32);
    // deltaFrames comes from sampleOffset 5, and the fourth data byte is zero-filled.
    EXPECT_EQ(sent.midi[0].deltaFrames, 5);
    EXPECT_EQ(static_cast<std::uint8_t>(sent.midi[0].midiData[0]), 0x90);
    EXPECT_EQ(sent.midi[0].midiData[1], 60);
    EXPECT_EQ(sent.midi[0].midiData[2], 127);
    EXPECT_EQ(sent.midi[0].midiData[3], 0);
    EXPECT_EQ(static_cast<std::uint8_t>(sent.midi[1].midiData[0]), 0x80);
    // The outbound count is back to 0 once the list has been sent.
    EXPECT_EQ(plugin.numOutboundEvents, 0);

    plugin.toSend.assign(kesto::kMaxMidiEvents + 1, noteOn);  // the last one finds the queue full
    runBlock(plugin, 8);
    // The request holds exactly kMaxMidiEvents events.
    EXPECT_EQ(host.requests.back().midi.size(), static_cast<std::size_t>(kesto::kMaxMidiEvents));
}

TEST(ProcessingFrame, FlushToZeroHoldsForTheFrameAndTheRegisterIsRestored) {
    RecordingPlugin plugin;
    const kesto::FloatControlWord before = kesto::readFloatMode();
    runBlock(plugin, 8);
    // The frame restores the float mode after the block.
    EXPECT_EQ(kesto::readFloatMode(), before);
    // Where kFlushToZeroBits is 0 there are no flush-to-zero bits to check.
    if (kesto::kFlushToZeroBits != 0) {
        EXPECT_TRUE(plugin.processCalls[0].flushToZero);
    }

    // A host that already runs with flush-to-zero keeps it.
    kesto::writeFloatControl(before | kesto::kFlushToZeroBits);
    // When the host already set those bits, restoring leaves them set.
    runBlock(plugin, 8);
    EXPECT_EQ(kesto::readFloatMode(), before | kesto::kFlushToZeroBits);
    // Puts back the original mode for the tests that follow.
    kesto::writeFloatControl(before);
}

TEST(ProcessingFrame, AFailedPrepareLeavesSilenceAndTriesAgain) {
    RecordingPlugin plugin;
    plugin.failPrepare = true;
    const kesto::FloatControlWord before = kesto::readFloatMode();
    Buffers b(16);
    // Channel 0 writes into input 0, so silencing it zeroes the input too.
    std::array<float*, 2> outputs = {b.inputs[0], b.outputs[1]};  // in place too
    HostEventList events({1});
    plugin.queueEvents(events.list);
    // prepare throws bad_alloc; processBlock catches it, restores the float mode, skips process,
    // zeroes every output and drops the queued event.
    plugin.processBlock(b.inputs.data(), outputs.data(), 16);
    EXPECT_EQ(kesto::readFloatMode(), before);
    EXPECT_FALSE(plugin.prepared);
    EXPECT_TRUE(plugin.processCalls.empty());
    EXPECT_EQ(b.in[0], std::vector<float>(16, 0.0f));
    EXPECT_EQ(b.out[1], std::vector<float>(16, 0.0f));
    EXPECT_EQ(plugin.numInboundEvents, 0);

    // activate reports the failed prepare with false, and the plug-in stays unprepared.
    EXPECT_FALSE(plugin.activate());
    EXPECT_EQ(kesto::readFloatMode(), before);
    EXPECT_FALSE(plugin.prepared);

    plugin.failPrepare = false;
    // Each failed attempt counted as a prepare call, so the successful one is the third.
    runBlock(plugin, 16);
    EXPECT_TRUE(plugin.prepared);
    EXPECT_EQ(plugin.prepareCalls.size(), 3u);
    EXPECT_EQ(plugin.processCalls.size(), 1u);
}

TEST(ProcessingFrame, AFailingProcessIsSilencedAndContained) {
    RecordingPlugin plugin;
    plugin.failProcess = true;
    const kesto::FloatControlWord before = kesto::readFloatMode();
    Buffers b(16);
    // The exception thrown from process does not escape processBlock; the float mode is restored
    // and both outputs end up zeroed.
    plugin.processBlock(b.inputs.data(), b.outputs.data(), 16);
    EXPECT_EQ(kesto::readFloatMode(), before);
    EXPECT_EQ(b.out[0][0], 0.0f);  // process had written 0.5 before it threw
    EXPECT_EQ(b.out[1][0], 0.0f);
}
