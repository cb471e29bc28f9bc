#include "RenderCommand.h"

#include "DemoSignal.h"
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
    if (options.inputPath.empty()) {
        // A lone file name that already exists is more likely a forgotten OUTPUT
        // than a wish to overwrite it with the demo.
        if (!options.demo && exists(options.outputPath)) {
            throw RenderError(ExitCode::usage, "'" + options.outputPath + "' exists; to process it, name an OUTPUT "
                                               "as well; to replace it with the demo, add --demo");
        }
        return std::make_unique<DemoSignal>();
    }
    auto reader = std::make_unique<SoundFileReader>(options.inputPath);
    if (reader->channels() > kLargestSourceChannels) {
        throw RenderError(ExitCode::input, "'" + options.inputPath + "' has " + std::to_string(reader->channels()) +
                                               " channels; give a mono or stereo file (mix it down first)");
    }
    return reader;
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
    // Files are checked before the plug-in is touched, so a mistake there changes nothing.
    std::unique_ptr<AudioSource> source;
    int format = 0;
    if (!options.outputPath.empty()) {
        if (!options.inputPath.empty() && sameFile(options.inputPath, options.outputPath)) {
            throw RenderError(ExitCode::usage, "'" + options.outputPath + "' is the input file itself; "
                                               "name another OUTPUT, or the recording would be lost");
        }
        source = openSource(options);
        std::optional<int> inputFormat;
        if (const auto* file = dynamic_cast<const SoundFileReader*>(source.get())) inputFormat = file->format();
        format = chooseOutputFormat(inputFormat, options.outputPath, options.encoding);
    }

    const auto effect = openPlugin(options);
    if (effect->numOutputs() < 1) {
        throw RenderError(ExitCode::plugin, "'" + effect->effectName() + "' has no audio outputs to render");
    }
    PluginControls controls(*effect);
    if (!options.loadPresetPath.empty()) loadPreset(*effect, options.loadPresetPath);
    for (const auto& assignment : options.assignments) controls.set(assignment);

    // The preset holds the settings as they are before the render moves the
    // meters; it is written beside the render and kept only if the render succeeds.
    std::optional<OutputFile> preset;
    if (!options.savePresetPath.empty()) {
        const auto bytes = presetBytes(*effect, options.savePresetPath);
        preset.emplace(options.savePresetPath, options.force);
        writeAll(preset->fd(), bytes.data(), bytes.size(), options.savePresetPath);
    }
    if (options.list) std::fputs(controls.listing().c_str(), stdout);
    if (!source || options.list) {
        if (preset) preset->commit();
        return;
    }

    OutputFile output(options.outputPath, options.force);
    SoundFileWriter writer(output.fd(), options.outputPath, format, effect->numOutputs(), source->sampleRate(),
                           source->frames());

    std::optional<ProgressLine> progress;
    std::optional<MachineFace> face;
    if (terminal.showProgress) {
        progress.emplace(stderr, source->frames(), source->sampleRate());
        face = MachineFace::find(controls);
    }
    const BlockObserver onBlock = [&](std::int64_t done) {
        if (!progress) return;
        progress->update(done, [&] { return face ? drawFace(face->read(*effect), terminal.glyphs) : std::string(); });
    };

    RenderResult result;
    try {
        result = render(*effect, *source, writer, RenderSettings{options.blockSize, options.compensateLatency},
                        onBlock, stopRequested);
        writer.close();
        output.commit();
        if (preset) preset->commit();
    } catch (...) {
        if (progress) progress->finish();
        throw;
    }
    const bool integerSamples = holdsIntegerSamples(format);
    if (progress) {
        progress->finish();
        std::fprintf(stderr, "%s\n",
                     summaryLine(result, source->sampleRate(), source->description(), options.outputPath,
                                 integerSamples)
                         .c_str());
    }
    if (!options.quiet && integerSamples && result.output.clippedSamples() > 0) {
        std::fprintf(stderr, "ferrowind-render: warning: %s\n",
                     clippingWarning(result.output, options.outputPath).c_str());
    }
}
