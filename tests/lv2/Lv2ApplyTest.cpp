// Renders through lilv's lv2apply, a real LV2 host, against ferrowind-render's
// renders through the VST plug-in with the same settings: bit for bit, once the
// 127 samples of latency that lv2apply leaves in are allowed for.
//
// lv2apply runs the plug-in one frame per call. The engine's output does not
// depend on the host's blocks while the input has no digital silence; where
// digital silence meets signal the engine decides per host block, so that case
// is rendered with ferrowind-render --block 1.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kLatency = 127;

struct Stereo {
    std::vector<float> samples;  // interleaved
    std::size_t frames() const { return samples.size() / 2; }
};

// Two tones and a little noise, never exactly zero; with `gaps`, stretches of
// digital silence at the start and in the middle.
Stereo testSignal(std::size_t frames, bool gaps) {
    Stereo s;
    s.samples.resize(frames * 2);
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        noise = noise * 1664525u + 1013904223u;
        const double n = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.05;
        double left = 0.3 * std::sin(2.0 * M_PI * 220.0 * t + 0.3) + n;
        double right = 0.25 * std::sin(2.0 * M_PI * 331.0 * t + 1.1) - n;
        if (left == 0.0) left = 1e-4;
        if (right == 0.0) right = -1e-4;
        const bool silent = gaps && (i < frames / 8 || (i >= frames / 2 && i < frames / 2 + frames / 8));
        s.samples[2 * i] = silent ? 0.0f : static_cast<float>(left);
        s.samples[2 * i + 1] = silent ? 0.0f : static_cast<float>(right);
    }
    return s;
}

bool writeWav(const std::string& path, const Stereo& s) {
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = kRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return false;
    const auto frames = static_cast<sf_count_t>(s.frames());
    const bool ok = sf_writef_float(file, s.samples.data(), frames) == frames;
    sf_close(file);
    return ok;
}

Stereo readWav(const std::string& path) {
    SF_INFO info{};
    Stereo s;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr || info.channels != 2) {
        ADD_FAILURE() << "cannot read stereo " << path;
        if (file != nullptr) sf_close(file);
        return s;
    }
    s.samples.resize(static_cast<std::size_t>(info.frames) * 2);
    sf_readf_float(file, s.samples.data(), info.frames);
    sf_close(file);
    return s;
}

// Runs a program with its output discarded; its exit status, or -1.
int runProgram(std::vector<std::string> command) {
    std::vector<char*> argv;
    for (auto& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Case {
    const char* name;
    std::vector<std::string> renderSettings;  // ferrowind-render --set, as the display reads
    std::vector<std::string> ports;           // lv2apply -c, symbol and plain value
    bool gaps;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Lv2Apply : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "lv2apply-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // Only this build's bundle, whatever else is installed.
        setenv("LV2_PATH", FERROWIND_LV2_PATH, 1);
    }
    void TearDown() override {
        for (const char* name : {"in.wav", "vst.wav", "lv2.wav"}) unlink((folder + "/" + name).c_str());
        rmdir(folder.c_str());
    }
    std::string folder;
};

TEST_P(Lv2Apply, RendersTheSameBitsAsTheVstPlugin) {
    const Case& c = GetParam();
    const std::string in = folder + "/in.wav", vst = folder + "/vst.wav", lv2 = folder + "/lv2.wav";
    const Stereo input = testSignal(kRate * 3 / 2, c.gaps);
    ASSERT_TRUE(writeWav(in, input));

    std::vector<std::string> render = {RENDER_TOOL, "-q", "--plugin", VST_PLUGIN, "--format", "float"};
    if (c.gaps) render.insert(render.end(), {"--block", "1"});
    for (const auto& s : c.renderSettings) render.insert(render.end(), {"--set", s});
    render.insert(render.end(), {in, vst});
    ASSERT_EQ(runProgram(render), 0);

    std::vector<std::string> apply = {LV2APPLY, "-i", in, "-o", lv2};
    for (std::size_t k = 0; k + 1 < c.ports.size(); k += 2) apply.insert(apply.end(), {"-c", c.ports[k], c.ports[k + 1]});
    apply.push_back(LV2_URI);
    ASSERT_EQ(runProgram(apply), 0);

    const Stereo expected = readWav(vst);
    const Stereo actual = readWav(lv2);
    ASSERT_EQ(expected.frames(), input.frames());
    ASSERT_EQ(actual.frames(), input.frames());
    // lv2apply keeps the latency: its frame i + 127 is the compensated frame i.
    const std::size_t compared = (input.frames() - kLatency) * 2;
    std::size_t differing = 0, first = compared;
    for (std::size_t i = 0; i < compared; ++i) {
        if (std::memcmp(&expected.samples[i], &actual.samples[i + kLatency * 2], sizeof(float)) != 0) {
            if (differing++ == 0) first = i;
        }
    }
    EXPECT_EQ(differing, 0u) << "first at frame " << first / 2 << ": " << expected.samples[first] << " vs "
                             << actual.samples[first + kLatency * 2];
    // With the power off, or the mix at 0 % (at 0 dB), the input comes back
    // unchanged; otherwise through a machine.
    const bool dry = std::memcmp(expected.samples.data(), input.samples.data(), compared * sizeof(float)) == 0;
    EXPECT_EQ(dry, c.name == std::string("power_off") || c.name == std::string("mix_zero"));
}

INSTANTIATE_TEST_SUITE_P(
    Machines, Lv2Apply,
    ::testing::Values(
        Case{"cassette", {"tape=Consumer Cassette Deck", "drive=+6"}, {"tape", "0", "drive", "6"}, false},
        Case{"reference", {"volume=-3.5"}, {"volume", "-3.5"}, false},
        Case{"reel", {"tape=Reel-to-Reel", "drive=+12", "volume=-9"}, {"tape", "2", "drive", "12", "volume", "-9"}, false},
        Case{"power_off", {"power=0", "tape=Reel-to-Reel"}, {"power", "0", "tape", "2"}, false},
        Case{"mix_half", {"mix=50", "drive=+9", "volume=-2"}, {"mix", "50", "drive", "9", "volume", "-2"}, false},
        Case{"mix_zero", {"mix=0%", "tape=Reel-to-Reel"}, {"mix", "0", "tape", "2"}, false},
        Case{"silence_meets_signal", {"drive=+3"}, {"drive", "3"}, true}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
