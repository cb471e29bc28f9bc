/*
 * Checks that kesto::midiMessageSize gives a status byte's full message length: three bytes for
 * note, controller and pitch messages, two for program and pressure, and one for most system
 * bytes.
 */
#include <gtest/gtest.h>

#include "framework/MidiQueues.h"

TEST(MidiIntake, MessageSizeFollowsTheStatusByte) {
    struct SizeCase {
        unsigned status;
        unsigned size;
    };
    const SizeCase cases[] = {
        {0x00, 3}, {0x7F, 3}, {0x80, 3}, {0x9F, 3}, {0xB0, 3}, {0xC0, 2}, {0xCF, 2}, {0xD0, 2},
        {0xDF, 2}, {0xE0, 3}, {0xEF, 3}, {0xF0, 1}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF6, 1},
        {0xF8, 1}, {0xFF, 1},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(kesto::midiMessageSize(static_cast<std::uint8_t>(c.status)), c.size) << std::hex << c.status;
}
