// Which libsndfile format an output file gets.
//
// The container follows the output's extension (.wav, .aif/.aiff, .flac, .ogg),
// or the input's container when the name has no extension; any other extension
// is refused rather than given a file of another type. The sample encoding
// follows the input (in the form the container holds plainly) unless the user
// asks for one, or unless the container cannot hold it; then it is 24-bit PCM
// (Vorbis for Ogg).
#pragma once

#include <optional>
#include <string>

enum class SampleEncoding { asInput, float32, pcm24, pcm16 };

// Parses "float", "24" or "16"; nullopt for anything else.
std::optional<SampleEncoding> parseSampleEncoding(const std::string& text);

// inputFormat is the input's SF_FORMAT_* code, or nullopt for the built-in demo.
// Throws RenderError (usage) with a hint when no sensible format exists.
int chooseOutputFormat(std::optional<int> inputFormat, const std::string& outputPath, SampleEncoding encoding);
