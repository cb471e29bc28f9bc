// The test host's preset files: written and read back, and every bad file
// refused with a message instead of a read past its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/vst24.h"
#include "vsthost/PresetFile.h"

namespace {

const std::int32_t kId = vstFourCharCode('F', 'w', 'n', 'd');

vsthost::PresetFile sample(bool bank) {
    vsthost::PresetFile preset;
    preset.isBank = bank;
    preset.fxId = kId;
    preset.fxVersion = 1000;
    preset.count = bank ? 1 : 11;
    preset.programName = bank ? "" : "Warm";
    preset.chunk = {'K', 'E', 'S', 'T', 0, 1, 2, 3, 255};
    return preset;
}

TEST(PresetFileTest, ProgramAndBankRoundTrip) {
    for (bool bank : {false, true}) {
        const vsthost::PresetFile written = sample(bank);
        const std::vector<std::uint8_t> bytes = vsthost::writePresetFile(written);
        ASSERT_EQ(bytes.size(), (bank ? 160u : 60u) + written.chunk.size());
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "CcnK");
        EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), bank ? "FBCh" : "FPCh");
        EXPECT_EQ(bytes[7], bytes.size() - 8);  // big-endian byteSize, small enough for one byte
        EXPECT_EQ(bytes[16], 'F');              // fxID, first character first

        const vsthost::PresetFile read = vsthost::readPresetFile(bytes, kId);
        EXPECT_EQ(read.isBank, bank);
        EXPECT_EQ(read.fxId, kId);
        EXPECT_EQ(read.fxVersion, 1000);
        EXPECT_EQ(read.count, written.count);
        EXPECT_EQ(read.programName, written.programName);
        EXPECT_EQ(read.chunk, written.chunk);
    }
}

TEST(PresetFileTest, BadFilesAreRefusedWithAReason) {
    const std::vector<std::uint8_t> good = vsthost::writePresetFile(sample(false));
    auto withByte = [&good](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> bytes(good);
        bytes[at] = value;
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::int32_t expectedId;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, kId, "truncated"},
        {"bad chunk magic", withByte(0, 'X'), kId, "magic"},
        {"parameter values", withByte(9, 'x'), kId, "not a chunk preset"},
        {"other plug-in", good, vstFourCharCode('O', 't', 'h', 'r'), "belongs to plug-in"},
        {"cut in the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 30), kId, "truncated"},
        {"cut in the chunk", std::vector<std::uint8_t>(good.begin(), good.end() - 1), kId, "truncated"},
        {"chunk larger than the file", withByte(59, 200), kId, "chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            vsthost::readPresetFile(c.bytes, c.expectedId);
            ADD_FAILURE() << "accepted";
        } catch (const vsthost::Error& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
    EXPECT_NO_THROW(vsthost::readPresetFile(good, 0)) << "0 accepts any plug-in";
}

}  // namespace
