#include "RenderToolFixture.h"

#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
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

int RenderToolFixture::start(const std::vector<std::string>& arguments, int in, int out,
                             const std::vector<int>& extra, const std::vector<int>& closed, int err) const {
    std::vector<std::string> command = emulatorPrefix();
    command.push_back(RENDER_TOOL);
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);

    // Captured outside the scratch folder, whose contents some tests check.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in >= 0) {
        posix_spawn_file_actions_adddup2(&actions, in, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    if (out >= 0) {
        posix_spawn_file_actions_adddup2(&actions, out, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, (folder + ".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    // dup2 onto itself clears close-on-exec.
    for (const int fd : extra) posix_spawn_file_actions_adddup2(&actions, fd, fd);
    for (const int fd : closed) posix_spawn_file_actions_addclose(&actions, fd);
    if (err >= 0) {
        posix_spawn_file_actions_adddup2(&actions, err, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, (folder + ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    }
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

ToolRun RenderToolFixture::runOnTerminal(const std::vector<std::string>& arguments, int columns) const {
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) {
        ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
        if (terminal >= 0) close(terminal);
        return {};
    }
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(terminal, TIOCSWINSZ, &size);
    const int side = open(ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The locale reaches the tool through the environment it inherits at the spawn.
    const char* const oldLocale = std::getenv("LC_ALL");
    const std::string restored = oldLocale ? oldLocale : "";
    setenv("LC_ALL", "C.UTF-8", 1);
    const int tool = side >= 0 ? start(arguments, -1, -1, {}, {}, side) : -1;
    if (oldLocale) {
        setenv("LC_ALL", restored.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    if (side >= 0) close(side);
    // Once the tool has gone, so has the terminal's last user, and reading ends (EIO).
    std::string received;
    char buffer[4096];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);) {
        if (n > 0) received.append(buffer, std::size_t(n));
    }
    close(terminal);
    ToolRun result = finish(tool);
    result.err = received;
    return result;
}

std::pair<ToolRun, std::vector<std::uint8_t>> RenderToolFixture::runPiped(
    const std::vector<std::string>& arguments, const std::vector<std::uint8_t>* feed,
    const std::function<void(const std::vector<std::uint8_t>&, int)>& onOutput) const {
    // A tool that stops reading must not end the test by SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    int out[2] = {-1, -1}, in[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0 || (feed && pipe2(in, O_CLOEXEC) != 0)) return {};
    const int tool = start(arguments, in[0], out[1]);
    close(out[1]);
    if (in[0] >= 0) close(in[0]);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    if (in[1] >= 0) fcntl(in[1], F_SETFL, O_NONBLOCK);

    std::vector<std::uint8_t> received;
    std::size_t fed = 0;
    for (;;) {
        bool progressed = false;
        if (in[1] >= 0) {
            const ssize_t n = fed < feed->size() ? write(in[1], feed->data() + fed, feed->size() - fed) : 0;
            if (n > 0) {
                fed += std::size_t(n);
                progressed = true;
            }
            if (fed == feed->size() || (n < 0 && errno != EAGAIN)) {
                close(in[1]);  // the end of the input, or a reader that has gone
                in[1] = -1;
            }
        }
        std::uint8_t buffer[65536];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n == 0) break;  // the tool has closed its stdout: it has ended
        if (n > 0) {
            received.insert(received.end(), buffer, buffer + n);
            if (onOutput) onOutput(received, tool);
            progressed = true;
        }
        if (!progressed) usleep(1000);
    }
    close(out[0]);
    if (in[1] >= 0) close(in[1]);
    return {finish(tool), received};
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

std::vector<std::string> RenderToolFixture::folderContents() const { return namesIn(folder); }

std::vector<std::string> namesIn(const std::string& folder) {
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

void FerrowindToolFixture::SetUp() {
    if (std::string(FERROWIND_PLUGIN).empty()) GTEST_SKIP() << "this build has no ferrowind plug-in target";
    RenderToolFixture::SetUp();
}

ToolRun FerrowindToolFixture::render(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"--quiet", "--plugin", FERROWIND_PLUGIN});
    return run(arguments);
}
