// The time port read within the bytes its sequence declares: each sequence of
// the table sits in a heap block exactly as long as its header says, so a read
// past it is a heap-buffer-overflow under AddressSanitizer, and a size sum that
// wraps (in 32 bits, or a pointer on armhf) makes run() stand still, which the
// test's short timeout reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "RecordingPlugin.h"
#include "TimeSequenceCases.h"
#include "lv2/Lv2Instance.h"
#include "lv2host/Lv2Host.h"

namespace lv2 = ferrowind::lv2;

namespace {

class Lv2SequenceBounds : public ::testing::TestWithParam<lv2test::SequenceCase> {};

TEST_P(Lv2SequenceBounds, ReadsOnlyWhatTheSequenceHolds) {
    const lv2test::SequenceCase& c = GetParam();
    lv2host::UridMap map;
    lv2host::Features features(map, lv2host::HostSetup{});
    auto owned = std::make_unique<testing_support::RecordingPlugin>();
    testing_support::RecordingPlugin& plugin = *owned;
    lv2::Lv2Instance instance(std::move(owned), 48000.0, features.list());

    const std::vector<std::uint8_t> bytes = c.bytes(lv2test::SequenceKeys::mapped(map.feature()));
    ASSERT_EQ(bytes.size(), sizeof(LV2_Atom) + reinterpret_cast<const LV2_Atom*>(bytes.data())->size);
    const auto exact = std::make_unique<std::uint8_t[]>(bytes.size());  // malloc's alignment: 8 or more
    std::copy(bytes.begin(), bytes.end(), exact.get());

    float in[2][64] = {}, out[2][64] = {};
    instance.connectPort(lv2::kInputLeft, in[0]);
    instance.connectPort(lv2::kInputRight, in[1]);
    instance.connectPort(lv2::kOutputLeft, out[0]);
    instance.connectPort(lv2::kOutputRight, out[1]);
    instance.connectPort(lv2::kTimePort, exact.get());
    instance.activate();
    instance.run(64);

    ASSERT_EQ(plugin.processCalls.size(), 1u);
    const kesto::ProcessContext& seen = plugin.processCalls.back().context;
    EXPECT_EQ(seen.timeInfoValid, c.positionRead);
    if (c.positionRead) {
        EXPECT_TRUE(seen.playing) << "the speed before the fault is read";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Lv2SequenceBounds, ::testing::ValuesIn(lv2test::kTimeSequenceCases),
                         [](const ::testing::TestParamInfo<lv2test::SequenceCase>& named) {
                             return std::string(named.param.name);
                         });

}  // namespace
