#include "RenderCommand.h"

#include "DemoSignal.h"
#include "FactoryPresetChoice.h"
#include "OutputFile.h"
#include "PluginControls.h"
#include "PluginLocation.h"
#include "Presets.h"
#include "ProgressLine.h"
#include "RenderError.h"
#include "Renderer.h"
#include "SoundFile.h"
#include "Summary.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr int kLargestSourceChannels = 2;

bool holdsIntegerSamples(int format) {
    const int encoding = format & SF_FORMAT_SUBMASK;
    return encoding != SF_FORMAT_FLOAT && encoding != SF_FORMAT_DOUBLE && encoding != SF_FORMAT_VORBIS &&
           encoding != SF_FORMAT_OPUS;
}

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

std::unique_ptr<AudioSource> openSource(const RenderOptions& options) {
    if (options.inputPath.empty()) return std::make_unique<DemoSignal>();
    auto reader = std::make_unique<SoundFileReader>(options.inputPath);
    if (reader->channels() > kLargestSourceChannels) {
        throw RenderError(ExitCode::input, "'" + reader->description() + "' has " + std::to_string(reader->channels()) +
                                               " channels; give a mono or stereo file (mix it down first)");
    }
    return reader;
}

// The names that lead stat() to the files INPUT and OUTPUT are, "-" included.
std::string inputFile(const RenderOptions& options) {
    return options.inputPath == "-" ? "/dev/stdin" : options.inputPath;
}
std::string outputFile(const RenderOptions& options) {
    return options.outputPath == "-" ? "/dev/stdout" : options.outputPath;
}

// The preset is one more output, and a slip in its name must not cost a recording.
void checkPresetName(const RenderOptions& options) {
    const std::string& preset = options.savePresetPath;
    if (!options.outputPath.empty() && hasPresetEnding(options.outputPath)) {
        throw RenderError(ExitCode::usage, "OUTPUT '" + options.outputPath + "' is named as a preset; "
                                           "presets are saved with --save-preset");
    }
    if (preset.empty()) return;
    for (const auto& [other, role] :
         {std::pair{inputFile(options), "INPUT"}, std::pair{outputFile(options), "OUTPUT"}}) {
        if (!other.empty() && sameFile(preset, other)) {
            throw RenderError(ExitCode::usage, "'" + preset + "' is the " + role + " file; the preset would replace "
                                               "it: name another .fxp file");
        }
    }
}

// A file that is not already a preset of this plug-in may be anything the user keeps.
void checkPresetReplaceable(const RenderOptions& options, vsthost::Effect& effect) {
    const std::string& preset = options.savePresetPath;
    struct stat status {};
    if (options.force || stat(preset.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    if (!isPresetOf(preset, effect.record().uniqueID)) {
        throw RenderError(ExitCode::output, "'" + preset + "' exists and is not a preset of '" + effect.effectName() +
                                                "'; add --force to replace it anyway");
    }
}

// A file is renamed into place only when complete; a stream has been read as it was written.
std::string interruptedMessage(const OutputFile& output) {
    if (!output.isStream()) return "interrupted; nothing was written";
    return "interrupted; what was already sent to '" + output.description() +
           "' is incomplete, though a WAV header there may have promised the whole length";
}

void warn(const RenderOptions& options, const std::string& message) {
    if (!options.quiet) std::fprintf(stderr, "ferrowind-render: warning: %s\n", message.c_str());
}

std::unique_ptr<vsthost::Effect> openPlugin(const RenderOptions& options) {
    const std::string path = options.pluginPath.empty() ? defaultPluginPath() : options.pluginPath;
    if (!exists(path)) {
        throw RenderError(ExitCode::plugin, "there is no plug-in '" + path + "'; check the --plugin path");
    }
    vsthost::HostOptions host;
    host.recordCalls = false;  // a long render would otherwise keep every display update the plug-in sends
    try {
        return std::make_unique<vsthost::Effect>(vsthost::Library::open(path), host);
    } catch (const vsthost::Error& error) {
        throw RenderError(ExitCode::plugin, std::string(error.what()) + "; is '" + path +
                                                "' a VST 2.4 plug-in built for this machine?");
    }
}

}  // namespace

void runRender(const RenderOptions& options, const Terminal& terminal, const std::atomic<bool>& stopRequested) {
    if (options.help || options.version) {
        std::fputs((options.help ? usageText() : versionText()).c_str(), stdout);
        return;
    }
    // A name that means no preset, or several, is found before anything is read.
    if (!options.factoryPreset.empty()) findFactoryPreset(options.factoryPreset);
    if (options.listPresets) {
        std::fputs(factoryPresetListing().c_str(), stdout);
        return;
    }
    // Files are checked before the plug-in is touched, so a mistake there changes nothing.
    checkPresetName(options);
    std::unique_ptr<AudioSource> source;
    int format = 0;
    if (!options.outputPath.empty()) {
        if (!options.inputPath.empty() && sameFile(inputFile(options), outputFile(options))) {
            throw RenderError(ExitCode::usage, "'" + options.outputPath + "' is the input file itself; "
                                               "name another OUTPUT, or the recording would be lost");
        }
        source = openSource(options);
        std::optional<int> inputFormat;
        if (const auto* file = dynamic_cast<const SoundFileReader*>(source.get())) inputFormat = file->format();
        format = chooseOutputFormat(inputFormat, options.outputPath, options.encoding, options.container);
    }

    const auto effect = openPlugin(options);
    if (effect->numOutputs() < 1) {
        throw RenderError(ExitCode::plugin, "'" + effect->effectName() + "' has no audio outputs to render");
    }
    PluginControls controls(*effect);
    if (!options.loadPresetPath.empty()) loadPreset(*effect, options.loadPresetPath);
    if (!options.factoryPreset.empty()) applyFactoryPreset(controls, findFactoryPreset(options.factoryPreset));
    for (const auto& assignment : options.assignments) {
        if (const auto clamped = controls.set(assignment)) warn(options, *clamped);
    }

    // The preset holds the settings as they are before the render moves the
    // meters. Its hidden file is made now, so that a folder that takes no file
    // is found before the render; it is filled and named only after the render
    // has succeeded.
    std::optional<OutputFile> preset;
    std::vector<std::uint8_t> presetData;
    if (!options.savePresetPath.empty()) {
        checkPresetReplaceable(options, *effect);
        presetData = presetBytes(*effect, options.savePresetPath, options.programName);
        try {
            preset.emplace(options.savePresetPath, options.force);
        } catch (const RenderError& error) {
            throw RenderError(error.code(), std::string(error.what()) + (source ? "; nothing was rendered" : ""));
        }
    }
    const auto savePreset = [&] {
        writeAll(preset->fd(), presetData.data(), presetData.size(), options.savePresetPath);
        preset->commit();
    };
    if (options.list) std::fputs(controls.listing().c_str(), stdout);
    if (!source || options.list) {
        if (preset) savePreset();
        return;
    }

    OutputFile output(options.outputPath, options.force);
    SoundFileWriter writer(output.fd(), output.description(), format, effect->numOutputs(), source->sampleRate(),
                           source->frames());

    std::optional<ProgressLine> progress;
    std::optional<MachineFace> face;
    if (terminal.showProgress) {
        face = MachineFace::find(controls);
        progress.emplace(stderr, source->frames(), source->sampleRate(), face ? meterLegend() : std::string());
    }
    const BlockObserver onBlock = [&](std::int64_t done) {
        if (!progress) return;
        progress->update(done, [&] {
            if (!face) return std::vector<std::string>();
            return drawFace(face->read(*effect), terminal.glyphs);
        });
    };

    RenderResult result;
    try {
        result = render(*effect, *source, writer, RenderSettings{options.blockSize, options.compensateLatency},
                        onBlock, stopRequested);
        writer.close();
        output.commit();
    } catch (const Interrupted&) {
        if (progress) progress->finish();
        throw RenderError(ExitCode::failed, interruptedMessage(output));
    } catch (...) {
        if (progress) progress->finish();
        throw;
    }
    if (const auto& warning = output.warning()) warn(options, *warning);
    // The render took long and is complete: a preset that cannot be saved does not cost it.
    if (preset) {
        try {
            savePreset();
        } catch (const RenderError& error) {
            throw RenderError(error.code(), "'" + output.description() + "' is complete and kept, but the preset "
                                            "was not saved: " + error.what() + ". To save the settings alone, run "
                                            "again with --save-preset and without INPUT and OUTPUT");
        }
    }
    const bool integerSamples = holdsIntegerSamples(format);
    if (progress) {
        progress->finish();
        std::fprintf(stderr, "%s\n",
                     summaryLine(result, source->sampleRate(), source->description(), output.description(),
                                 integerSamples)
                         .c_str());
    }
    if (integerSamples && result.output.clippedSamples() > 0) {
        warn(options, clippingWarning(result.output, output.description()));
    }
}
