// What ferrowind-render does to the file it writes over: never the input itself,
// a link's target rather than the link, the old permissions kept, protection
// respected, pipes and /dev/stdout written through, and no hidden leftovers
// whatever signal stops it.
#include "RenderToolFixture.h"

#include <sndfile.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

namespace {

// Whether a process is waiting for something, which for the render tool,
// busy otherwise, means a write into a full pipe. Seen twice, to pass over a
// moment's wait of any other kind.
bool waitsToWrite(int processId) {
    const auto asleep = [&] {
        std::ifstream stat("/proc/" + std::to_string(processId) + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto end = line.rfind(')');  // the name may hold spaces and parentheses
        return end != std::string::npos && line.compare(end, 3, ") S") == 0;
    };
    if (!asleep()) return false;
    usleep(10000);
    return asleep();
}

class RenderOutputSafety : public RenderToolFixture {
protected:
    std::vector<std::string> toy(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"--quiet", "--plugin", TOY_PLUGIN});
        return arguments;
    }
    ToolRun render(const std::vector<std::string>& arguments) const { return run(toy(arguments)); }

    mode_t modeOf(const std::string& name) const {
        struct stat status {};
        lstat(path(name).c_str(), &status);
        return status.st_mode;
    }

    // Runs the tool into a named pipe and collects what comes out of it, or
    // stops reading (as `| head` does) after readAtMost bytes and goes away
    // once the tool has filled the pipe and waits in the middle of a write.
    std::pair<ToolRun, std::vector<std::uint8_t>> renderIntoPipe(const std::string& pipeName, const std::string& input,
                                                                 std::size_t readAtMost = SIZE_MAX) const {
        EXPECT_EQ(mkfifo(path(pipeName).c_str(), 0644), 0);
        // Non-blocking, so that a tool that never opens the pipe cannot hang the test.
        const int reader = open(path(pipeName).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const int tool = start(toy({path(input), path(pipeName)}));
        std::vector<std::uint8_t> bytes;
        while (bytes.size() < readAtMost) {
            std::uint8_t buffer[65536];
            const ssize_t n = read(reader, buffer, sizeof buffer);
            if (n > 0) {
                bytes.insert(bytes.end(), buffer, buffer + n);
                continue;
            }
            siginfo_t info{};
            const bool exited = waitid(P_PID, id_t(tool), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
            if (exited && n == 0) break;
            usleep(1000);
        }
        if (readAtMost != SIZE_MAX) {
            for (int wait = 0; wait < 1000 && !waitsToWrite(tool); ++wait) usleep(10000);
        }
        close(reader);
        return {finish(tool), bytes};
    }
};

TEST_F(RenderOutputSafety, TheInputIsNeverItsOwnOutput) {
    writeAudio("take.wav", tones(2, 1000));
    const auto before = readBytes("take.wav");
    ASSERT_EQ(symlink("take.wav", path("link.wav").c_str()), 0);
    for (const std::string& output : {path("take.wav"), folder + "/./take.wav", path("link.wav")}) {
        const ToolRun result = render({path("take.wav"), output});
        EXPECT_EQ(result.exitCode, 2) << output;
        EXPECT_NE(result.err.find("is the input file itself"), std::string::npos) << result.err;
    }
    // Standard output opened on the input itself, as `1<>take.wav` does, under either name.
    const int same = open(path("take.wav").c_str(), O_RDWR | O_CLOEXEC);
    for (const char* output : {"-", "/dev/stdout"}) {
        const ToolRun result = finish(start(toy({path("take.wav"), output}), -1, same));
        EXPECT_EQ(result.exitCode, 2) << output;
        EXPECT_NE(result.err.find("is the input file itself"), std::string::npos) << result.err;
    }
    close(same);
    EXPECT_EQ(readBytes("take.wav"), before);
    EXPECT_EQ(folderContents(), (std::vector<std::string>{"link.wav", "take.wav"}));
}

TEST_F(RenderOutputSafety, AReplacedFileKeepsItsPermissionsAndALinkStaysALink) {
    writeAudio("in.wav", tones(2, 1000));
    writeBytes("private.wav", {'o', 'l', 'd'});
    chmod(path("private.wav").c_str(), 0600);
    writeBytes("target.wav", {'o', 'l', 'd'});
    ASSERT_EQ(symlink("target.wav", path("link.wav").c_str()), 0);

    ASSERT_EQ(render({path("in.wav"), path("private.wav")}).exitCode, 0);
    EXPECT_EQ(modeOf("private.wav") & 07777, 0600u);
    ASSERT_EQ(render({path("in.wav"), path("link.wav")}).exitCode, 0);
    EXPECT_TRUE(S_ISLNK(modeOf("link.wav")));
    EXPECT_EQ(readAudio("target.wav").frames(), 1000);
    EXPECT_EQ(folderContents(), (std::vector<std::string>{"in.wav", "link.wav", "private.wav", "target.wav"}));
}

TEST_F(RenderOutputSafety, AWriteProtectedFileIsReplacedOnlyWithForce) {
    writeAudio("in.wav", tones(2, 1000));
    writeBytes("kept.wav", {'o', 'l', 'd'});
    chmod(path("kept.wav").c_str(), 0444);

    const ToolRun refused = render({path("in.wav"), path("kept.wav")});
    EXPECT_EQ(refused.exitCode, 5);
    EXPECT_NE(refused.err.find("write-protected"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_EQ(readBytes("kept.wav"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));

    ASSERT_EQ(render({"--force", path("in.wav"), path("kept.wav")}).exitCode, 0);
    EXPECT_EQ(readAudio("kept.wav").frames(), 1000);
    EXPECT_EQ(modeOf("kept.wav") & 07777, 0444u);
}

TEST_F(RenderOutputSafety, StdoutAndPipesAreWrittenThroughNotReplaced) {
    for (const auto& [name, format] : {std::pair{"in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
                                       std::pair{"in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16}}) {
        Audio in = tones(2, 4410);
        in.format = format;
        writeAudio(name, in);
    }
    ASSERT_EQ(render({path("in.wav"), path("file.wav")}).exitCode, 0);
    const auto asFile = readBytes("file.wav");

    // The fixture's stdout is a file, so /dev/stdout leads to a regular file through /proc.
    const ToolRun toStdout = render({path("in.wav"), "/dev/stdout"});
    ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err;
    EXPECT_EQ(std::vector<std::uint8_t>(toStdout.out.begin(), toStdout.out.end()), asFile);
    struct stat status {};
    ASSERT_EQ(lstat("/dev/stdout", &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));

    // A pipe cannot seek back to the header: WAV states its length first.
    const auto [wavRun, wavBytes] = renderIntoPipe("pipe.wav", "in.wav");
    ASSERT_EQ(wavRun.exitCode, 0) << wavRun.err;
    EXPECT_EQ(wavBytes, asFile);
    const auto [flacRun, flacBytes] = renderIntoPipe("pipe.flac", "in.flac");
    ASSERT_EQ(flacRun.exitCode, 0) << flacRun.err;
    writeBytes("from-pipe.flac", flacBytes);
    EXPECT_EQ(readAudio("from-pipe.flac").samples, readAudio("in.flac").samples);
    // and reads back as an input, its length found by reading it
    ASSERT_EQ(render({path("from-pipe.flac"), path("again.flac")}).exitCode, 0);
    EXPECT_EQ(readAudio("again.flac").frames(), 4410);

    const auto [aiffRun, aiffBytes] = renderIntoPipe("pipe.aiff", "in.wav");
    EXPECT_EQ(aiffRun.exitCode, 5);
    EXPECT_NE(aiffRun.err.find("pipe"), std::string::npos) << aiffRun.err;
    EXPECT_TRUE(S_ISFIFO(modeOf("pipe.aiff")));
}

TEST_F(RenderOutputSafety, AReaderThatStopsIsNamedAsTheCause) {
    Audio in = tones(2, 5 * 44100);
    in.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    writeAudio("long.flac", in);  // far more than a pipe holds
    const auto [stopped, bytes] = renderIntoPipe("pipe.flac", "long.flac", 100);
    EXPECT_EQ(stopped.exitCode, 5);
    EXPECT_NE(stopped.err.find("'" + path("pipe.flac") + "' failed: the program reading it has stopped"),
              std::string::npos)
        << stopped.err;
}

TEST_F(RenderOutputSafety, EveryCatchableSignalRemovesTheHiddenFile) {
    writeAudio("in.wav", tones(2, 30 * 44100));
    writeBytes("out.wav", {'o', 'l', 'd'});
    struct Case {
        int signal;
        int exitCode;
    };
    // A stop request finishes the block and exits 1; a crash signal ends the tool by that signal.
    for (const auto& c : {Case{SIGINT, 1}, Case{SIGQUIT, 1}, Case{SIGPIPE, 1}, Case{SIGTERM, 1}, Case{SIGHUP, 1},
                          Case{SIGUSR1, 1}, Case{SIGSEGV, 128 + SIGSEGV}}) {
        SCOPED_TRACE(strsignal(c.signal));
        // Single-frame blocks make the render slow enough to be caught in the act.
        const int tool = start(toy({"--block", "1", path("in.wav"), path("out.wav")}));
        ASSERT_GT(tool, 0);
        const auto rendering = [&] { return folderContents().size() == 3; };  // the hidden file is there
        for (int wait = 0; wait < 1000 && !rendering(); ++wait) usleep(10000);
        ASSERT_TRUE(rendering());
        kill(tool, c.signal);

        const ToolRun result = finish(tool);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        if (c.exitCode == 1) {
            EXPECT_NE(result.err.find("interrupted"), std::string::npos) << result.err;
        }
        EXPECT_EQ(readBytes("out.wav"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
        EXPECT_EQ(folderContents(), (std::vector<std::string>{"in.wav", "out.wav"}));
    }
}

TEST_F(RenderOutputSafety, HelpSaysWhatAKilledRunLeaves) {
    const ToolRun help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* words : {".OUTPUT.XXXXXX", "SIGKILL", "--force"})
        EXPECT_NE(help.out.find(words), std::string::npos) << words;
}

}  // namespace
