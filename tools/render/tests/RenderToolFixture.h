// End-to-end runs of ferrowind-render: a scratch folder per test, sound files
// written and read with libsndfile, and the tool started as a separate process
// with its output captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <string>
#include <vector>

struct ToolRun {
    int exitCode = -1;
    std::string out;  // stdout
    std::string err;  // stderr
};

struct Audio {
    int channels = 0;
    int sampleRate = 0;
    int format = 0;  // SF_FORMAT_*
    std::vector<float> samples;  // interleaved
    std::int64_t frames() const { return channels == 0 ? 0 : std::int64_t(samples.size()) / channels; }
    float at(std::int64_t frame, int channel) const { return samples[std::size_t(frame * channels + channel)]; }
};

class RenderToolFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string& name) const { return folder + "/" + name; }
    // Runs the tool with these arguments (paths not made absolute), stdin closed.
    ToolRun run(const std::vector<std::string>& arguments) const;
    // The same in two steps, for a test that acts while the tool runs. The
    // tool's stdin, stdout and stderr may be given descriptors instead (pipes,
    // say); extra descriptors stay open in it as their own numbers, and
    // `closed` ones are closed in it, whatever the test process holds.
    int start(const std::vector<std::string>& arguments, int in = -1, int out = -1,
              const std::vector<int>& extra = {}, const std::vector<int>& closed = {},
              int err = -1) const;  // process id, or -1
    ToolRun finish(int processId) const;

    // Runs the tool with its stderr on a terminal this many columns wide, in a
    // UTF-8 locale; ToolRun::err is all the terminal received.
    ToolRun runOnTerminal(const std::vector<std::string>& arguments, int columns) const;

    // Runs the tool with its stdout a pipe, and, if `feed` is given, its stdin
    // another pipe that gets those bytes; returns what came out of stdout.
    // `onOutput` is called with the bytes so far and the process id as they come.
    std::pair<ToolRun, std::vector<std::uint8_t>> runPiped(
        const std::vector<std::string>& arguments, const std::vector<std::uint8_t>* feed = nullptr,
        const std::function<void(const std::vector<std::uint8_t>&, int)>& onOutput = {}) const;

    void writeAudio(const std::string& name, const Audio& audio) const;
    Audio readAudio(const std::string& name) const;
    // Names of the files in the scratch folder, hidden ones included, sorted.
    std::vector<std::string> folderContents() const;

    std::vector<std::uint8_t> readBytes(const std::string& name) const;
    void writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

    std::string folder;
};

// The tool with the Ferro Wind plug-in of this build, quiet; skipped in a
// build without the plug-in.
class FerrowindToolFixture : public RenderToolFixture {
protected:
    void SetUp() override;
    ToolRun render(std::vector<std::string> arguments) const;
};

// Names of the files in a folder, hidden ones included, sorted.
std::vector<std::string> namesIn(const std::string& folder);

// Silence with one full-scale sample, in every channel at frame `at`.
Audio impulse(int channels, std::int64_t frames, std::int64_t at, int sampleRate = 44100);
// A quiet two-tone signal with different content per channel.
Audio tones(int channels, std::int64_t frames, int sampleRate = 44100);
// Index of the largest magnitude in one channel.
std::int64_t loudestFrame(const Audio& audio, int channel);
