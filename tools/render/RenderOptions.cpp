#include "RenderOptions.h"

#include "RenderError.h"

#include <cstdlib>

namespace {

constexpr long kLargestBlock = 65536;

RenderError usageError(const std::string& message) {
    return RenderError(ExitCode::usage, message + " (ferrowind-render --help shows the options)");
}

std::int32_t parseBlockSize(const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 1 || value > kLargestBlock) {
        throw usageError("--block takes a whole number of frames from 1 to " + std::to_string(kLargestBlock) +
                         ", not '" + text + "'");
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

RenderOptions parseOptions(const std::vector<std::string>& arguments) {
    RenderOptions options;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    struct {
        bool plugin = false, block = false, format = false, loadPreset = false, savePreset = false;
    } given;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            positional.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // --name=value and --name value are the same.
        std::string inlineValue;
        bool hasInlineValue = false;
        if (const auto equals = argument.find('='); argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = argument.substr(equals + 1);
            argument = argument.substr(0, equals);
            hasInlineValue = true;
        }
        const auto value = [&]() -> std::string {
            if (hasInlineValue) return inlineValue;
            if (i + 1 >= arguments.size()) throw usageError(argument + " needs a value");
            return arguments[++i];
        };
        // Only --set adds up; a second value of any other option would quietly
        // win over the first.
        const auto onlyOnce = [&](bool alreadyGiven) {
            if (alreadyGiven) throw usageError(argument + " is given twice: keep one");
            return value();
        };
        const auto flag = [&]() {
            if (hasInlineValue) throw usageError(argument + " takes no value");
            return true;
        };

        if (argument == "--plugin") {
            options.pluginPath = onlyOnce(given.plugin);
            given.plugin = true;
        } else if (argument == "--block") {
            options.blockSize = parseBlockSize(onlyOnce(given.block));
            given.block = true;
        } else if (argument == "--format") {
            const std::string text = onlyOnce(given.format);
            given.format = true;
            const auto encoding = parseSampleEncoding(text);
            if (!encoding) throw usageError("--format takes float, 24 or 16, not '" + text + "'");
            options.encoding = *encoding;
        } else if (argument == "--no-latency-compensation") {
            options.compensateLatency = !flag();
        } else if (argument == "--set") {
            options.assignments.push_back(value());
        } else if (argument == "--list") {
            options.list = flag();
        } else if (argument == "--load-preset") {
            options.loadPresetPath = onlyOnce(given.loadPreset);
            given.loadPreset = true;
        } else if (argument == "--save-preset") {
            options.savePresetPath = onlyOnce(given.savePreset);
            given.savePreset = true;
        } else if (argument == "--demo") {
            options.demo = flag();
        } else if (argument == "--force" || argument == "-f") {
            options.force = flag();
        } else if (argument == "--quiet" || argument == "-q") {
            options.quiet = flag();
        } else if (argument == "--help" || argument == "-h") {
            options.help = flag();
        } else if (argument == "--version") {
            options.version = flag();
        } else {
            throw usageError("unknown option '" + argument + "'");
        }
    }

    if (options.help || options.version) return options;
    if (positional.size() > 2) throw usageError("too many files: give at most INPUT and OUTPUT");
    if (positional.size() == 2) {
        if (options.demo) throw usageError("--demo renders the built-in demo: give only OUTPUT");
        options.inputPath = positional[0];
        options.outputPath = positional[1];
    } else if (positional.size() == 1) {
        options.outputPath = positional[0];
    } else if (!options.list && options.savePresetPath.empty()) {
        throw usageError("name an OUTPUT file");
    }
    return options;
}

std::string usageText() {
    return R"(Usage: ferrowind-render [OPTIONS] [INPUT] OUTPUT

Plays INPUT (WAV, AIFF, FLAC, Ogg; mono or stereo) through the Ferro Wind tape
machine, or any VST 2.4 effect, and writes OUTPUT at the same sample rate and
length. Without INPUT it renders a 10-second built-in demo.

Options:
  --plugin PATH             the plug-in to load (default: the ferrowind.so
                            next to this program, then in ../lib/vst)
  --set ID=VALUE            set a parameter as its display reads, e.g.
                            --set tape=Reel-to-Reel --set drive=+6 --set power=0
                            (repeatable, applied in order after --load-preset);
                            a number may carry the parameter's unit (drive=+6dB),
                            a choice may be given by its number from 0
  --list                    print every parameter with its value and range, and stop
  --load-preset FILE        apply a .fxp (program) or .fxb (bank) preset first
  --save-preset FILE        save the settings (after --set) as .fxp or .fxb,
                            once the render has succeeded
  --format float|24|16      sample format of OUTPUT (default: INPUT's, or 24-bit;
                            Ogg files are always Vorbis)
  --block N                 host block size in frames (default 512)
  --no-latency-compensation write the raw stream, delayed by the plug-in's latency
  --demo                    render the built-in demo even if OUTPUT exists
  -f, --force               replace a write-protected OUTPUT or preset file
  -q, --quiet               print nothing but errors
  -h, --help                show this text
  --version                 show the version

OUTPUT's name ends in .wav, .aif/.aiff, .flac or .ogg (or has no ending, to
take INPUT's type). An existing OUTPUT is replaced only once the render is
complete, keeping its permissions; a symbolic link keeps pointing at its file,
which gets the result. A pipe or /dev/stdout is written as the render goes
(WAV, FLAC or Ogg). OUTPUT may not be INPUT itself.

While it runs, the result goes to a hidden file beside OUTPUT, named
.OUTPUT.XXXXXX (a dot, OUTPUT's name, a dot and six random characters). It is
removed on any failure and on every signal a program can catch; only a run
killed with SIGKILL (kill -9) or a crash of the machine leaves it behind, and
then it may be deleted.

Exit codes: 0 done, 1 processing failed or interrupted, 2 bad command line or
parameter value, 3 unreadable or incomplete input or preset, 4 plug-in problem,
5 output not written.
)";
}

std::string versionText() { return std::string("ferrowind-render ") + FERROWIND_VERSION + "\n"; }
