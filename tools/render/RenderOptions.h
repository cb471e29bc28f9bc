// The command line of ferrowind-render.
#pragma once

#include "OutputFormat.h"

#include <cstdint>
#include <string>
#include <vector>

struct RenderOptions {
    std::string pluginPath;  // empty: the ferrowind.so of this build or installation
    std::int32_t blockSize = 512;
    SampleEncoding encoding = SampleEncoding::asInput;
    bool compensateLatency = true;
    std::vector<std::string> assignments;  // "id=value", applied in order
    bool list = false;
    std::string loadPresetPath;
    std::string savePresetPath;
    bool demo = false;
    bool force = false;  // replace a write-protected OUTPUT or preset file
    bool quiet = false;
    bool help = false;
    bool version = false;
    std::string inputPath;  // empty: the built-in demo
    std::string outputPath;  // empty: nothing is rendered
};

// Throws RenderError (usage) for anything it cannot make sense of.
RenderOptions parseOptions(const std::vector<std::string>& arguments);

std::string usageText();

// "ferrowind-render 1.0.0"
std::string versionText();
