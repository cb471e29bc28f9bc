#include "RenderOptions.h"

#include "Presets.h"
#include "RenderError.h"
#include "engine/PublishedParameters.h"
#include "lv2/turtle/FactoryPresets.h"

#include <strings.h>

#include <cstdlib>
#include <map>
#include <set>

namespace {

constexpr long kLargestBlock = 65536;
constexpr std::size_t kLongestProgramName = ferrowind::lv2::kLongestPresetLabel;

const std::map<std::string, std::string> kLongNames = {{"-f", "--force"}, {"-q", "--quiet"}, {"-h", "--help"}};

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

// "--drive 6" and "--drive=6" read as a wish to set a control of Ferro Wind.
std::string unknownOption(const std::string& option, const std::string& value) {
    for (const ferrowind::PublishedParameter& p : ferrowind::kPublishedParameters) {
        if (!p.output && strcasecmp(option.c_str(), (std::string("--") + p.id).c_str()) == 0) {
            return "unknown option '" + option + "'; controls are set with --set, as in --set " + p.id + "=" +
                   (value.empty() ? "VALUE" : value);
        }
    }
    return "unknown option '" + option + "'";
}

}  // namespace

RenderOptions parseOptions(const std::vector<std::string>& arguments) {
    RenderOptions options;
    std::vector<std::string> positional;
    std::set<std::string> given;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        // "-" alone names standard input or output, as it does for most tools.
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
        if (const auto longName = kLongNames.find(argument); longName != kLongNames.end()) argument = longName->second;
        const auto value = [&]() -> std::string {
            if (hasInlineValue) return inlineValue;
            if (i + 1 >= arguments.size()) throw usageError(argument + " needs a value");
            return arguments[++i];
        };
        const auto flag = [&]() {
            if (hasInlineValue) throw usageError(argument + " takes no value");
            return true;
        };

        if (argument == "--plugin") {
            options.pluginPath = value();
        } else if (argument == "--block") {
            options.blockSize = parseBlockSize(value());
        } else if (argument == "--format") {
            const std::string text = value();
            const auto encoding = parseSampleEncoding(text);
            if (!encoding) throw usageError("--format takes float, 24 or 16, not '" + text + "'");
            options.encoding = *encoding;
        } else if (argument == "--type") {
            const std::string text = value();
            options.container = containerForTypeName(text);
            if (!options.container) {
                throw usageError("--type takes " + std::string(kWritableTypes) + ", not '" + text + "'");
            }
        } else if (argument == "--no-latency-compensation") {
            options.compensateLatency = !flag();
        } else if (argument == "--set") {
            options.assignments.push_back(value());
        } else if (argument == "--list") {
            options.list = flag();
        } else if (argument == "--load-preset") {
            options.loadPresetPath = value();
        } else if (argument == "--preset") {
            options.factoryPreset = value();
        } else if (argument == "--list-presets") {
            options.listPresets = flag();
        } else if (argument == "--name") {
            options.programName = value();
            if (options.programName.empty() || options.programName.size() > kLongestProgramName) {
                throw usageError("--name takes a program name of 1 to " + std::to_string(kLongestProgramName) +
                                 " bytes, which is what a .fxp file holds");
            }
        } else if (argument == "--save-preset") {
            options.savePresetPath = value();
            // A slip that puts a recording's name here must not turn it into a preset.
            if (!hasPresetEnding(options.savePresetPath)) {
                throw usageError("--save-preset writes a .fxp preset (or a .fxb bank), and '" +
                                 options.savePresetPath + "' is not named as one");
            }
        } else if (argument == "--demo") {
            options.demo = flag();
        } else if (argument == "--force") {
            options.force = flag();
        } else if (argument == "--quiet") {
            options.quiet = flag();
        } else if (argument == "--help") {
            options.help = flag();
        } else if (argument == "--version") {
            options.version = flag();
        } else {
            const bool valueFollows = i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0 &&
                                      kLongNames.count(arguments[i + 1]) == 0;
            throw usageError(unknownOption(argument, hasInlineValue ? inlineValue
                                                     : valueFollows ? arguments[i + 1]
                                                                    : std::string()));
        }
        // Only --set adds up; a second value of any other option would quietly
        // win over the first, and a second flag says the command is not what was meant.
        if (argument != "--set" && !given.insert(argument).second) {
            throw usageError(argument + " is given twice: keep one");
        }
    }

    if (options.help || options.version) {
        if (!positional.empty()) throw usageError("--help and --version take no files");
        return options;
    }
    if (options.listPresets) {
        if (!positional.empty() || options.list || !options.savePresetPath.empty() || options.demo) {
            throw usageError("--list-presets only lists the factory presets: give it alone");
        }
        return options;
    }
    if (!options.factoryPreset.empty() && !options.loadPresetPath.empty()) {
        throw usageError("--preset and --load-preset each give the starting settings: keep one");
    }
    if (!options.programName.empty() && !hasProgramEnding(options.savePresetPath)) {
        throw usageError("--name names the program that --save-preset writes into a .fxp file");
    }
    if (positional.size() > 2) throw usageError("too many files: give at most INPUT and OUTPUT");
    if (positional.size() == 2) {
        if (options.demo) throw usageError("--demo renders the built-in demo: give only OUTPUT");
        options.inputPath = positional[0];
        options.outputPath = positional[1];
    } else if (positional.size() == 1) {
        // A lone name is as likely a mistyped INPUT, or an OUTPUT whose INPUT was
        // forgotten, as a wish for the demo: only --demo says it is.
        if (!options.demo) {
            throw usageError("only one file, '" + positional[0] + "', is given: name INPUT and OUTPUT, "
                             "or add --demo to render the built-in demo into it");
        }
        options.outputPath = positional[0];
    } else if (options.demo) {
        throw usageError("--demo needs an OUTPUT to render into");
    } else if (!options.list && options.savePresetPath.empty()) {
        throw usageError("name INPUT and OUTPUT files");
    }
    return options;
}

std::string usageText() {
    return R"(Usage: ferrowind-render [OPTIONS] INPUT OUTPUT
  or:  ferrowind-render [OPTIONS] --demo OUTPUT
  or:  ferrowind-render [OPTIONS] --save-preset FILE.fxp | --list
  or:  ferrowind-render --list-presets

Plays INPUT (WAV, AIFF, FLAC, Ogg and the other types libsndfile reads; mono or
stereo) through the Ferro Wind tape machine, or any VST 2.4 effect, and writes
OUTPUT at the same sample rate and length. With --demo it renders a 10-second
built-in demo instead. "-" as INPUT is standard input (WAV, AIFF or AU, which
a pipe can carry), as OUTPUT standard output.

Options:
  --plugin PATH             the plug-in to load (default: the ferrowind.so
                            next to this program, then in ../lib/vst)
  --set ID=VALUE            set a parameter as its display reads, e.g.
                            --set tape=Reel-to-Reel --set drive=+6 --set power=0
                            (repeatable, applied in order after --preset or
                            --load-preset);
                            a number may carry the parameter's unit (drive=+6dB),
                            a choice may be given by its number from 0 or by the
                            start of its name or of a word in it (tape=reel); a
                            value beyond the range is warned about and clamped
  --list                    print every parameter with its value and range, and stop
  --preset NAME             start from a factory preset, named by the start of
                            its name or of a word in it, in any case
                            (--preset glue, --preset "reel bus")
  --list-presets            print the factory presets and their settings, and stop
  --load-preset FILE        apply a .fxp (program) or .fxb (bank) preset first
  --save-preset FILE        save the settings (after --set) as FILE, which must
                            end in .fxp or .fxb; it is written once the render
                            has succeeded, and replaces only a preset of the
                            same plug-in unless --force is given
  --name NAME               the program name --save-preset writes into a .fxp
                            file, which hosts show (default: the file's name
                            without .fxp; at most 27 bytes)
  --format float|24|16      sample format of OUTPUT (default: INPUT's, or 24-bit;
                            Ogg files are always Vorbis)
  --type TYPE               type of OUTPUT where its name cannot say it: wav,
                            aiff, flac, ogg, au, caf, w64 or rf64
  --block N                 host block size in frames (default 512)
  --no-latency-compensation
                            write the raw stream, delayed by the plug-in's latency
  --demo                    render the built-in demo into OUTPUT
  -f, --force               replace a write-protected OUTPUT or preset file, or
                            a file that is not a preset with --save-preset
  -q, --quiet               print nothing but errors
  -h, --help                show this text
  --version                 show the version
Each option but --set may be given once. The factory presets are also
installed as .fxp files for VST hosts, named as the presets are.

OUTPUT's name ends in .wav, .aif/.aiff, .flac, .ogg, .au, .caf, .w64 or .rf64,
or --type names its type; a name without an ending takes INPUT's type. An
existing OUTPUT is replaced only once the render is complete, keeping its
permissions where its file system stores them; a symbolic link keeps pointing
at its file, which gets the result. A pipe, "-", /dev/stdout or /dev/fd/N is
written as the render goes (WAV, FLAC or Ogg). OUTPUT may not be INPUT itself.

While it runs, the result goes to a hidden file beside OUTPUT, named
.OUTPUT.XXXXXX (a dot, OUTPUT's name, a dot and six random characters). It is
removed on any failure and on every signal a program can catch; only a run
killed with SIGKILL (kill -9) or a crash of the machine leaves it behind, and
then it may be deleted. OUTPUT's folder must be writable for the rename.

If the preset cannot be saved after a good render, the render is kept and the
message says so; the settings can then be saved alone with --save-preset.

Exit codes: 0 done, 1 processing failed or interrupted, 2 bad command line or
parameter value, 3 unreadable or incomplete input or preset, 4 plug-in problem,
5 output or preset not written.

Examples:
  ferrowind-render --demo --set tape=reel demo-reel.wav
                            the built-in demo through the Reel-to-Reel machine
  ferrowind-render --set tape=reel --set drive=+12 --set mix=40 drums.wav out.wav
                            parallel tape: the drums driven 12 dB into the
                            Reel-to-Reel, 40 % of it blended with 60 % of the
                            dry drums, which keep their attack; the dry path is
                            as late as the tape on average, and this machine's
                            tape barely moves, so the blend barely flanges (the
                            cassette decks' wow moves theirs: blended, they
                            flange, unless --set flutter=0 holds it still)
  ferrowind-render --set tape=cassette --set hiss=200 --set flutter=150 in.wav out.wav
                            a worn cassette: twice the deck's hiss and one and
                            a half times its wow and flutter
  ferrowind-render --preset "mix glue" mix.wav mix-glue.wav
                            a mix through the factory preset Reference Deck:
                            Mix Glue
  ferrowind-render --list --set power=off
                            every parameter, its value and its range or choices
)";
}

std::string versionText() { return std::string("ferrowind-render ") + FERROWIND_VERSION + "\n"; }
