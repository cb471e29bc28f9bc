#include "RenderToolFixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace {

std::string fileText(const std::string& path) {
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A cross build runs the tool through the same emulator as the tests.
std::vector<std::string> emulatorPrefix() {
    std::istringstream words(RENDER_EMULATOR);
    return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

}  // namespace

void RenderToolFixture::SetUp() {
    std::string pattern = ::testing::TempDir() + "render-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
}

void RenderToolFixture::TearDown() {
    for (const auto& name : folderContents()) unlink(path(name).c_str());
    rmdir(folder.c_str());
}

ToolRun RenderToolFixture::run(const std::vector<std::string>& arguments) const { return finish(start(arguments)); }

int RenderToolFixture::start(const std::vector<std::string>& arguments) const {
    std::vector<std::string> command = emulatorPrefix();
    command.push_back(RENDER_TOOL);
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);

    // Captured outside the scratch folder, whose contents some tests check.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (folder + ".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (folder + ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

ToolRun RenderToolFixture::finish(int processId) const {
    ToolRun result;
    if (processId > 0) {
        int status = 0;
        waitpid(processId, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    result.out = fileText(folder + ".stdout");
    result.err = fileText(folder + ".stderr");
    unlink((folder + ".stdout").c_str());
    unlink((folder + ".stderr").c_str());
    return result;
}

void RenderToolFixture::writeAudio(const std::string& name, const Audio& audio) const {
    SF_INFO info{};
    info.channels = audio.channels;
    info.samplerate = audio.sampleRate;
    info.format = audio.format;
    SNDFILE* file = sf_open(path(name).c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(sf_writef_float(file, audio.samples.data(), audio.frames()), audio.frames());
    sf_close(file);
}

Audio RenderToolFixture::readAudio(const std::string& name) const {
    SF_INFO info{};
    SNDFILE* file = sf_open(path(name).c_str(), SFM_READ, &info);
    Audio audio;
    if (file == nullptr) {
        ADD_FAILURE() << "cannot read " << name << ": " << sf_strerror(nullptr);
        return audio;
    }
    audio.channels = info.channels;
    audio.sampleRate = info.samplerate;
    audio.format = info.format;
    // A file written through a pipe may state no length: read until its end.
    std::vector<float> block(std::size_t(4096 * info.channels));
    for (sf_count_t got; (got = sf_readf_float(file, block.data(), 4096)) > 0;)
        audio.samples.insert(audio.samples.end(), block.begin(), block.begin() + got * info.channels);
    sf_close(file);
    return audio;
}

std::vector<std::string> RenderToolFixture::folderContents() const {
    std::vector<std::string> names;
    if (DIR* directory = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(directory)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(directory);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::uint8_t> RenderToolFixture::readBytes(const std::string& name) const {
    std::ifstream file(path(name), std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void RenderToolFixture::writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream file(path(name), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Audio impulse(int channels, std::int64_t frames, std::int64_t at, int sampleRate) {
    Audio audio{channels, sampleRate, SF_FORMAT_WAV | SF_FORMAT_FLOAT, {}};
    audio.samples.assign(std::size_t(frames * channels), 0.0f);
    for (int c = 0; c < channels; ++c) audio.samples[std::size_t(at * channels + c)] = 1.0f;
    return audio;
}

Audio tones(int channels, std::int64_t frames, int sampleRate) {
    Audio audio{channels, sampleRate, SF_FORMAT_WAV | SF_FORMAT_FLOAT, {}};
    for (std::int64_t i = 0; i < frames; ++i) {
        const double t = double(i) / sampleRate;
        for (int c = 0; c < channels; ++c) {
            const double value = 0.25 * std::sin(2.0 * M_PI * (220.0 + 110.0 * c) * t) +
                                 0.1 * std::sin(2.0 * M_PI * 1375.0 * t);
            audio.samples.push_back(float(value));
        }
    }
    return audio;
}

std::int64_t loudestFrame(const Audio& audio, int channel) {
    std::int64_t best = 0;
    for (std::int64_t i = 0; i < audio.frames(); ++i)
        if (std::fabs(audio.at(i, channel)) > std::fabs(audio.at(best, channel))) best = i;
    return best;
}
