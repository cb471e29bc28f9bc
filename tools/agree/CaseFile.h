// The agreement file: every rendered case of one build in one binary file, so
// that the files of different targets can be compared case by case.
//
// Layout, all integers unsigned 32-bit and all samples 32-bit floats, little-endian:
//   "FWAG", format version (1), sample rate in Hz, number of cases
//   per case: name (48 bytes, NUL-padded), channels, frames, byte offset of its samples
//   the samples, case after case, each channel complete before the next
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace agree {

struct RenderedCase {
    std::string name;
    std::vector<std::vector<float>> channels;  // equal lengths
};

struct CaseFile {
    std::uint32_t sampleRate = 0;
    std::vector<RenderedCase> cases;
};

// Both throw std::runtime_error with the path in the message when the file cannot
// be written or is not a well-formed agreement file.
void writeCaseFile(const std::string& path, const CaseFile& file);
CaseFile readCaseFile(const std::string& path);

}  // namespace agree
