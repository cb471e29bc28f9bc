// The closing line of a render on a terminal.
#pragma once

#include "Renderer.h"

#include <string>

// "out.wav: 0:10.0 of built-in demo in 0.6 s (16.7x realtime); in peak -3.1 dBFS,
// RMS -17.2 dBFS; out peak -1.2 dBFS, RMS -15.0 dBFS". When the output format
// holds integer samples, peaks above full scale are said to be clipped.
std::string summaryLine(const RenderResult& result, int sampleRate, const std::string& sourceName,
                        const std::string& outputPath, bool integerSamples);

// "1234 samples of 'out.wav' clipped at full scale (peak +0.8 dBFS); lower the
// volume or use --format float", for an output in integer samples.
std::string clippingWarning(const SignalStats& output, const std::string& outputPath);
