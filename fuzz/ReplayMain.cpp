// Replays fuzz inputs through a target's entry function, without libFuzzer:
// every file named on the command line, and every file inside each directory
// named. Built in the normal test build, so every target (sanitizers and ARM
// included) runs the committed corpus and the inputs of past crashes.
//
//   fuzz_replay_<name> path...             replay each input once
//   fuzz_replay_<name> --digests path...   replay the inputs in order, then in
//       reverse order, and print each input's result ("<digest> <file>") from
//       the first pass; fail when an input's result differs between the passes.
//       CheckIsolation.cmake compares these with each input replayed alone.
#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Digest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Path = std::filesystem::path;

bool readFile(const Path& path, std::vector<std::uint8_t>& data) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

// The result of one input: the digest of everything the plug-in answered.
std::uint64_t replay(const std::vector<std::uint8_t>& bytes) {
    // A heap copy of exactly the input's size, as libFuzzer hands it over.
    std::vector<std::uint8_t> data(bytes);
    fuzz::Digest::start();
    LLVMFuzzerTestOneInput(data.empty() ? nullptr : data.data(), data.size());
    fuzz::Digest::stop();
    return fuzz::Digest::result();
}

std::vector<Path> inputs(int argc, char** argv, int first) {
    std::vector<Path> files;
    for (int i = first; i < argc; ++i) {
        const Path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            std::vector<Path> inside;
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file()) inside.push_back(entry.path());
            std::sort(inside.begin(), inside.end());
            files.insert(files.end(), inside.begin(), inside.end());
        } else if (std::filesystem::exists(path)) {
            files.push_back(path);
        }
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    const bool digests = argc > 1 && std::strcmp(argv[1], "--digests") == 0;
    const std::vector<Path> files = inputs(argc, argv, digests ? 2 : 1);
    std::vector<std::vector<std::uint8_t>> contents(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!readFile(files[i], contents[i])) {
            std::fprintf(stderr, "cannot read %s\n", files[i].string().c_str());
            return 1;
        }
    }
    std::vector<std::uint64_t> results(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!digests) {
            std::printf("%s (%zu bytes)\n", files[i].filename().string().c_str(), contents[i].size());
            std::fflush(stdout);
        }
        results[i] = replay(contents[i]);
    }
    int differing = 0;
    if (digests) {
        for (std::size_t i = files.size(); i-- > 0;) {
            if (replay(contents[i]) == results[i]) continue;
            std::fprintf(stderr, "%s gives another result after other inputs\n", files[i].string().c_str());
            ++differing;
        }
        for (std::size_t i = 0; i < files.size(); ++i)
            std::printf("%016" PRIx64 " %s\n", results[i], files[i].string().c_str());
    } else {
        std::printf("%zu inputs replayed\n", files.size());
    }
    return differing == 0 && !files.empty() ? 0 : 1;
}
