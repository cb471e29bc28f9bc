/*
 * Checks saving and loading of the parameter state chunk on a RecordingPlugin with four registered
 * parameters, and checks program selection. ChunkWriter builds chunks by hand in the layout being
 * checked: the four bytes KEST, a version and an entry count. Each entry follows as a length byte,
 * the id, the plain value and, from version 2, the normalised value, and the chunk ends with an
 * extra-block length and its bytes. Tests compare cells, the stored normalised values, with what a
 * load should leave. They also read the recorded parameterChanged, loadExtraState and stateLoaded
 * calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "RecordingPlugin.h"

using kesto::Parameter;
using kesto::ParameterKind;
using testing_support::RecordingPlugin;

namespace {

// Builds chunks field by field, little-endian.
struct ChunkWriter {
    std::vector<std::uint8_t> bytes;

    ChunkWriter& raw(const std::string& text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    ChunkWriter& u32(std::uint32_t v) {
        // Writes the lowest byte first, so 0x01020304 becomes 04 03 02 01.
        for (int s = 0; s < 32; s += 8) bytes.push_back(static_cast<std::uint8_t>(v >> s));
        return *this;
    }
    ChunkWriter& f32(float v) {
        // memcpy carries the exact bit pattern, NaN included.
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    ChunkWriter& header(std::uint32_t version, std::uint32_t count) { return raw("KEST").u32(version).u32(count); }
    ChunkWriter& entry(const std::string& id, float plain) {
        // The length byte is id.size() cut to 8 bits, so ids written here must stay under 256
        // bytes.
        bytes.push_back(static_cast<std::uint8_t>(id.size()));
        return raw(id).f32(plain);
    }
    // Version 2 form: the plain value followed by the normalised one.
    ChunkWriter& entry(const std::string& id, float plain, float normalised) { return entry(id, plain).f32(normalised); }
};

Parameter makeParameter(const std::string& id, ParameterKind kind, float minValue, float maxValue, float defaultValue) {
    Parameter p;
    p.id = id;
    p.kind = kind;
    p.minValue = minValue;
    p.maxValue = maxValue;
    p.defaultValue = defaultValue;
    return p;
}

class StateChunk : public ::testing::Test {
protected:
    void SetUp() override {
        // volume spans -24..12 and drive -12..12, both defaulting to 0; count is an integer 0..9
        // defaulting to 3; power is a toggle defaulting to 1; the trailing numbers are the
        // indices.
        plugin.addParameter(makeParameter("volume", ParameterKind::Continuous, -24, 12, 0));  // 0
        plugin.addParameter(makeParameter("drive", ParameterKind::Continuous, -12, 12, 0));   // 1
        plugin.addParameter(makeParameter("count", ParameterKind::Integer, 0, 9, 3));         // 2
        plugin.addParameter(makeParameter("power", ParameterKind::Toggle, 0, 1, 1));          // 3
    }

    std::vector<float> cells() const {
        std::vector<float> values;
        // cell(i) gives the stored normalised value, not the plain one.
        for (std::int32_t i = 0; i < plugin.numParameters(); ++i) values.push_back(plugin.cell(i));
        return values;
    }

    bool load(const ChunkWriter& chunk) { return plugin.loadState(chunk.bytes.data(), chunk.bytes.size()); }

    RecordingPlugin plugin;
};

}  // namespace

TEST_F(StateChunk, SavedLayoutIsLittleEndianVersion2) {
    // Normalised 0.5 on volume's -24..12 range is -24 + 0.5 × 36 = -6; the other three keep their
    // defaults, which are normalised 0.5, 3/9 and 1.
    plugin.storeCell(0, 0.5f);
    plugin.extraOut = {1, 2, 3};
    const std::vector<std::uint8_t>& chunk = plugin.saveState();

    ChunkWriter expected;
    expected.header(2, 4)
        .entry("volume", -6.0f, 0.5f)
        .entry("drive", 0.0f, 0.5f)
        .entry("count", 3.0f, 3.0f / 9.0f)
        .entry("power", 1.0f, 1.0f)
        .u32(3);
    expected.bytes.insert(expected.bytes.end(), {1, 2, 3});
    EXPECT_EQ(chunk, expected.bytes);
}

TEST_F(StateChunk, RoundTripRestoresEveryCellBitForBit) {
    // The memcmp below requires the reload to reproduce each cell's bits, not just an
    // equal-looking value.
    const float odd[] = {0.123456789f, 0.7071068f, 0.4f, 0.0f};
    for (std::int32_t i = 0; i < 4; ++i) plugin.storeCell(i, odd[i]);
    plugin.extraOut = {9, 8};
    const std::vector<std::uint8_t> saved = plugin.saveState();
    const std::vector<float> before = cells();

    // Overwrites every cell so the load has to restore them.
    for (std::int32_t i = 0; i < 4; ++i) plugin.storeCell(i, 1.0f);
    EXPECT_TRUE(plugin.loadState(saved.data(), saved.size()));
    const std::vector<float> after = cells();
    EXPECT_EQ(std::memcmp(before.data(), after.data(), before.size() * sizeof(float)), 0);
    EXPECT_EQ(plugin.extraIn, (std::vector<std::uint8_t>{9, 8}));
    EXPECT_EQ(plugin.loadedExtraSizes, std::vector<std::uint32_t>{2});
    // Loading calls parameterChanged once per parameter.
    ASSERT_EQ(plugin.changes.size(), 4u);
    // Count's stored 0.4 is 3.6 on its 0..9 range and is reported as the integer 4, while the cell
    // keeps 0.4 exactly.
    EXPECT_EQ(plugin.changes[2].index, 2);
    EXPECT_EQ(plugin.changes[2].plain, 4.0f);  // toPlain of the stored 0.4
}

TEST_F(StateChunk, LongIdsAreCutTo255Bytes) {
    // A fifth parameter with a 300-byte id, which makes it the last entry in the chunk.
    Parameter p = makeParameter(std::string(300, 'x'), ParameterKind::Continuous, 0, 1, 0.25f);
    plugin.addParameter(p);
    const std::vector<std::uint8_t> chunk = plugin.saveState();
    // Counting back from the end: 4 bytes of extra length (extraOut is empty), then 8 bytes of
    // plain and normalised values, 255 id bytes and one length byte.
    const std::size_t entryAt = chunk.size() - 4 - (1 + 255 + 8);
    EXPECT_EQ(chunk[entryAt], 255);
    EXPECT_EQ(chunk[entryAt + 255], 'x');
    EXPECT_EQ(chunk[entryAt + 256], 0x00);  // first byte of the plain value 0.25f
}

TEST_F(StateChunk, EntriesAreFoundByIdInAnyOrder) {
    ChunkWriter chunk;
    // The unknown id is skipped along with its values, power is set to 0 and volume's plain 12
    // gives normalised 1; drive and count keep their defaults.
    chunk.header(2, 3).entry("power", 0.0f, 0.0f).entry("unknown", 5.0f, 0.5f).entry("volume", 12.0f, 1.0f).u32(0);
    plugin.stateChanged.store(false);
    EXPECT_TRUE(load(chunk));
    EXPECT_EQ(cells(), (std::vector<float>{1.0f, 0.5f, 3.0f / 9.0f, 0.0f}));
    // A successful load sets stateChanged and calls stateLoaded with the extra length, here 0;
    // loadExtraState receives nothing for an empty block.
    EXPECT_TRUE(plugin.stateChanged.load());
    EXPECT_EQ(plugin.loadedExtraSizes, std::vector<std::uint32_t>{0});
    EXPECT_TRUE(plugin.extraIn.empty());
}

TEST_F(StateChunk, TheStoredNormalisedValueWinsOnlyWhileItAgrees) {
    struct ChoiceCase {
        const char* what;
        std::uint32_t version;
        float plain;
        float normalised;
        float expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case loads only volume after setting its cell to 0.125 (plain -19.5). Plain 3 is
    // normalised (3 + 24) / 36 = 0.75 and plain -6 is 0.5, so 0.50000006 agrees with it and is
    // kept bit for bit. A NaN plain leaves the cell untouched whatever the normalised value.
    const ChoiceCase cases[] = {
        {"agreeing: taken over exactly", 2, -6.0f, 0.50000006f, 0.50000006f},
        {"disagreeing: plain decides", 2, 3.0f, 0.25f, 0.75f},
        {"out of range: plain decides", 2, 3.0f, 1.5f, 0.75f},
        {"NaN normalised: plain decides", 2, 3.0f, nan, 0.75f},
        {"version 1: plain only", 1, 3.0f, 0.0f, 0.75f},
        {"version 0: plain only", 0, -24.0f, 0.0f, 0.0f},
        {"plain beyond range clamps", 1, 100.0f, 0.0f, 1.0f},
        {"NaN plain: unchanged", 2, nan, 0.25f, 0.125f},
        {"NaN plain, version 1: unchanged", 1, nan, 0.0f, 0.125f},
    };
    for (const ChoiceCase& c : cases) {
        plugin.storeCell(0, 0.125f);
        ChunkWriter chunk;
        // These chunks end after the entry with no extra-block length, which still loads.
        chunk.header(c.version, 1).entry("volume", c.plain);
        // Versions below 2 carry no normalised value.
        if (c.version >= 2) chunk.f32(c.normalised);
        EXPECT_TRUE(load(chunk)) << c.what;
        EXPECT_EQ(plugin.cell(0), c.expected) << c.what;
    }
}

TEST_F(StateChunk, MalformedChunksAreRejectedWithoutReadingPastTheEnd) {
    const std::vector<float> before = cells();
    ChunkWriter good;
    good.header(2, 1).entry("volume", 12.0f, 1.0f).u32(0);

    // A null pointer is refused whatever the size, and 11 bytes is one short of the 12-byte
    // header.
    EXPECT_FALSE(plugin.loadState(nullptr, 100));
    EXPECT_FALSE(plugin.loadState(good.bytes.data(), 11));
    ChunkWriter wrongMagic;
    // Correct length, wrong magic.
    wrongMagic.raw("KESU").u32(2).u32(0).u32(0);
    EXPECT_FALSE(load(wrongMagic));

    // Cut anywhere inside the entry: rejected. Each cut is copied into a buffer of
    // exactly that size so the address sanitizer sees any read past it.
    const std::size_t entryEnd = good.bytes.size() - 4;
    for (std::size_t cut = 12; cut < entryEnd; ++cut) {
        const std::vector<std::uint8_t> truncated(good.bytes.begin(), good.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(plugin.loadState(truncated.data(), truncated.size())) << cut;
    }
    // The only entry never completes, so no cell changes, stateLoaded is not called and
    // stateChanged is not set.
    EXPECT_EQ(cells(), before);
    EXPECT_TRUE(plugin.loadedExtraSizes.empty());
    EXPECT_FALSE(plugin.stateChanged.load());

    // An entry count far beyond the data: rejected at the first missing entry.
    ChunkWriter huge;
    huge.header(2, 0xFFFFFFFFu);
    EXPECT_FALSE(load(huge));
}

TEST_F(StateChunk, EntriesBeforeACutStayApplied) {
    ChunkWriter chunk;
    chunk.header(2, 2).entry("volume", 12.0f, 1.0f).entry("drive", 12.0f);  // second entry lacks 4 bytes
    EXPECT_FALSE(load(chunk));
    // Volume's complete entry was applied before the cut was found, yet the load reports failure,
    // skips stateLoaded and does not set stateChanged.
    EXPECT_EQ(plugin.cell(0), 1.0f);
    // Drive keeps its default normalised 0.5.
    EXPECT_EQ(plugin.cell(1), 0.5f);
    EXPECT_TRUE(plugin.loadedExtraSizes.empty());
    EXPECT_FALSE(plugin.stateChanged.load());
}

TEST_F(StateChunk, ExtraBlockIsHandedOverOnlyWhenItFits) {
    struct ExtraCase {
        const char* what;
        std::uint32_t declared;
        std::size_t present;
        std::uint32_t accepted;
    };
    // declared is the extra length written after a 12-byte header with no entries, present is how
    // many bytes follow it, and accepted is the size handed to stateLoaded and loadExtraState.
    // 0xFFFFFFF4 plus the 12-byte header is exactly 2^32, which wraps to 0 in 32-bit arithmetic,
    // yet both large lengths must be refused. A length that does not fit drops the extra block,
    // but the load still succeeds.
    const ExtraCase cases[] = {
        {"fits, trailing bytes ignored", 3, 5, 3},
        {"exactly fits", 4, 4, 4},
        {"runs past the end", 5, 4, 0},
        {"length near 2^32", 0xFFFFFFFFu, 4, 0},
        {"length near 2^32 minus header", 0xFFFFFFF4u, 4, 0},
        {"zero", 0, 4, 0},
    };
    for (const ExtraCase& c : cases) {
        plugin.extraIn.clear();
        plugin.loadedExtraSizes.clear();
        ChunkWriter chunk;
        chunk.header(2, 0).u32(c.declared);
        // The bytes 1, 2, 3 and so on, so each one is distinct.
        for (std::size_t i = 0; i < c.present; ++i) chunk.bytes.push_back(static_cast<std::uint8_t>(i + 1));
        EXPECT_TRUE(load(chunk)) << c.what;
        // A declared 0 hands over nothing even though four bytes follow.
        EXPECT_EQ(plugin.loadedExtraSizes, std::vector<std::uint32_t>{c.accepted}) << c.what;
        EXPECT_EQ(plugin.extraIn.size(), c.accepted) << c.what;
    }

    // Fewer than four bytes where the length belongs: no extra block, still applied.
    plugin.loadedExtraSizes.clear();
    ChunkWriter shortTail;
    shortTail.header(2, 0);
    // A single byte where the four-byte length belongs.
    shortTail.bytes.push_back(7);
    EXPECT_TRUE(load(shortTail));
    EXPECT_EQ(plugin.loadedExtraSizes, std::vector<std::uint32_t>{0});
}

TEST_F(StateChunk, LoadingMakesTheNextBlockResetFirst) {
    ChunkWriter chunk;
    chunk.header(2, 0).u32(0);
    // The load sets stateChanged, so the first block logs prepare, then reset, then process.
    ASSERT_TRUE(load(chunk));
    float left[4] = {}, right[4] = {};
    float* outputs[2] = {left, right};
    plugin.processBlock(nullptr, outputs, 4);
    EXPECT_EQ(plugin.log, (std::vector<std::string>{"prepare", "reset", "process"}));
}

TEST_F(StateChunk, ProgramsSetTheValuesTheyHold) {
    // Values are plain and apply to parameters in registration order; Empty holds none, and Long
    // holds one more than the four registered.
    plugin.programs = {{"Loud", {12.0f, 6.0f}}, {"Empty", {}}, {"Long", {-24.0f, -12.0f, 9.0f, 0.0f, 5.0f}}};

    plugin.setProgram(0);
    EXPECT_EQ(plugin.currentProgram, 0);
    // Volume 12 is normalised 1 and drive 6 is (6 + 12) / 24 = 0.75; count and power keep their
    // cells because Loud holds only two values.
    EXPECT_EQ(cells(), (std::vector<float>{1.0f, 0.75f, 3.0f / 9.0f, 1.0f}));
    // exchange(false) checks and clears the flag, so the next program change is seen on its own.
    EXPECT_TRUE(plugin.stateChanged.exchange(false));
    // parameterChanged runs once per value the program holds, so twice here.
    ASSERT_EQ(plugin.changes.size(), 2u);
    EXPECT_EQ(plugin.changes[1].plain, 6.0f);

    plugin.setProgram(1);
    EXPECT_EQ(plugin.currentProgram, 1);
    // Even a program with no values sets stateChanged.
    EXPECT_TRUE(plugin.stateChanged.exchange(false));

    plugin.setProgram(2);  // values beyond the registry are ignored
    // -24 and -12 are the bottoms of their ranges, count 9 is its top and power 0 is off; the
    // fifth value, 5.0, has no parameter.
    EXPECT_EQ(cells(), (std::vector<float>{0.0f, 0.0f, 1.0f, 0.0f}));
    plugin.stateChanged.store(false);

    // The out-of-range numbers 3 and -1 are ignored: the program stays 2 and the flag is not set.
    plugin.setProgram(3);
    plugin.setProgram(-1);
    EXPECT_EQ(plugin.currentProgram, 2);
    EXPECT_FALSE(plugin.stateChanged.load());
}
