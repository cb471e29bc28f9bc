#include "agree/CaseFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace agree {

namespace {

constexpr char kMagic[4] = {'F', 'W', 'A', 'G'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kNameSize = 48;
constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kIndexEntrySize = kNameSize + 12;

// Explicit byte order, so the file does not depend on the machine that wrote it.
void putU32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

std::uint32_t getU32(const std::vector<unsigned char>& in, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 4; i-- > 0;) v = (v << 8) | in[at + i];
    return v;
}

std::uint32_t bitsOf(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

float floatOf(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::uint32_t checkedU32(std::size_t v, const std::string& path) {
    if (v > 0xFFFFFFFFu) throw std::runtime_error(path + ": too much data for an agreement file");
    return static_cast<std::uint32_t>(v);
}

}  // namespace

void writeCaseFile(const std::string& path, const CaseFile& file) {
    std::vector<unsigned char> bytes(kMagic, kMagic + 4);
    putU32(bytes, kVersion);
    putU32(bytes, file.sampleRate);
    putU32(bytes, checkedU32(file.cases.size(), path));

    std::size_t offset = kHeaderSize + kIndexEntrySize * file.cases.size();
    for (const RenderedCase& c : file.cases) {
        if (c.name.size() >= kNameSize) throw std::runtime_error(path + ": case name too long: " + c.name);
        const std::size_t frames = c.channels.empty() ? 0 : c.channels.front().size();
        for (const auto& channel : c.channels)
            if (channel.size() != frames)
                throw std::runtime_error(path + ": channels of unequal length in " + c.name);
        const std::size_t at = bytes.size();
        bytes.resize(at + kNameSize, 0);
        std::memcpy(&bytes[at], c.name.data(), c.name.size());
        putU32(bytes, checkedU32(c.channels.size(), path));
        putU32(bytes, checkedU32(frames, path));
        putU32(bytes, checkedU32(offset, path));
        offset += 4 * frames * c.channels.size();
    }
    for (const RenderedCase& c : file.cases)
        for (const auto& channel : c.channels)
            for (float sample : channel) putU32(bytes, bitsOf(sample));

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error(path + ": cannot write");
}

CaseFile readCaseFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open");
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto malformed = [&path](const char* what) { return std::runtime_error(path + ": " + what); };

    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0)
        throw malformed("not an agreement file");
    if (getU32(bytes, 4) != kVersion) throw malformed("unknown agreement file version");
    CaseFile file;
    file.sampleRate = getU32(bytes, 8);
    const std::size_t count = getU32(bytes, 12);
    if (count > (bytes.size() - kHeaderSize) / kIndexEntrySize) throw malformed("index runs past the end");

    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = kHeaderSize + i * kIndexEntrySize;
        const char* name = reinterpret_cast<const char*>(&bytes[entry]);
        RenderedCase c;
        c.name.assign(name, strnlen(name, kNameSize));
        const std::size_t channels = getU32(bytes, entry + kNameSize);
        const std::size_t frames = getU32(bytes, entry + kNameSize + 4);
        const std::size_t offset = getU32(bytes, entry + kNameSize + 8);
        // Checked in steps, so that no product of two file fields can overflow.
        if (offset > bytes.size() || channels > (bytes.size() - offset) / 4 ||
            (channels != 0 && frames > (bytes.size() - offset) / 4 / channels))
            throw malformed("case data runs past the end");
        c.channels.assign(channels, std::vector<float>(frames));
        std::size_t at = offset;
        for (auto& channel : c.channels)
            for (float& sample : channel) {
                sample = floatOf(getU32(bytes, at));
                at += 4;
            }
        file.cases.push_back(std::move(c));
    }
    return file;
}

}  // namespace agree
