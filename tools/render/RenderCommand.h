// One run of ferrowind-render: load the plug-in, apply presets and settings,
// render, report.
#pragma once

#include "MachineFace.h"
#include "RenderOptions.h"

#include <atomic>

struct Terminal {
    bool showProgress = false;  // stderr is a terminal and --quiet was not given
    Glyphs glyphs = Glyphs::ascii;
};

// Throws RenderError (and vsthost::Error from the plug-in boundary) on failure.
void runRender(const RenderOptions& options, const Terminal& terminal, const std::atomic<bool>& stopRequested);
