// The command line of ferrowind-render.
#pragma once

#include "OutputFormat.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RenderOptions {
    std::string pluginPath;  // empty: the ferrowind.so of this build or installation
    std::int32_t blockSize = 512;
    SampleEncoding encoding = SampleEncoding::asInput;
    std::optional<int> container;  // libsndfile's SF_FORMAT_* type that --type chose
    bool compensateLatency = true;
    std::vector<std::string> assignments;  // "id=value", applied in order
    bool list = false;
    std::string loadPresetPath;
    std::string factoryPreset;  // as typed after --preset
    bool listPresets = false;
    std::string savePresetPath;
    std::string programName;  // --name; empty: the preset file's own name
    bool demo = false;  // required to render the demo: a lone file name is not enough
    bool force = false;  // replace a write-protected OUTPUT or preset file
    bool quiet = false;
    bool help = false;
    bool version = false;
    std::string inputPath;   // empty: the built-in demo; "-": standard input
    std::string outputPath;  // empty: nothing is rendered; "-": standard output
};

// Throws RenderError (usage) for anything it cannot make sense of.
RenderOptions parseOptions(const std::vector<std::string>& arguments);

std::string usageText();

// "ferrowind-render 1.2.0"
std::string versionText();
