// Which libsndfile format an output file gets.
//
// The container is the one --type names, or follows the output's extension, or
// the input's container when the name has no extension; any other extension is
// refused rather than given a file of another type. The sample encoding
// follows the input (in the form the container holds plainly) unless the user
// asks for one, or unless the container cannot hold it; then it is 24-bit PCM
// (Vorbis for Ogg).
#pragma once

#include <optional>
#include <string>

enum class SampleEncoding { asInput, float32, pcm24, pcm16 };

// The types that can be written, as --type and an OUTPUT's ending name them.
constexpr const char* kWritableTypes = "wav, aiff, flac, ogg, au, caf, w64 or rf64";
constexpr const char* kWritableEndings = "wav, .aiff, .flac, .ogg, .au, .caf, .w64 or .rf64";

// libsndfile's SF_FORMAT_* container for "wav", "aif", "aiff", "flac", "ogg",
// "oga", "au", "caf", "w64" or "rf64"; nullopt for anything else.
std::optional<int> containerForTypeName(const std::string& name);

// Parses "float", "24" or "16"; nullopt for anything else.
std::optional<SampleEncoding> parseSampleEncoding(const std::string& text);

// inputFormat is the input's SF_FORMAT_* code, or nullopt for the built-in demo;
// chosenContainer is what --type asked for. Throws RenderError (usage) with a
// hint when no sensible format exists, or when --type and the ending disagree.
int chooseOutputFormat(std::optional<int> inputFormat, const std::string& outputPath, SampleEncoding encoding,
                       std::optional<int> chosenContainer = std::nullopt);
