#include "NameMatching.h"

#include <algorithm>
#include <cctype>

namespace {

// Lower case, with a hyphen read as the blank a user may type for it
// ("Reel to Reel" names "Reel-to-Reel").
std::string comparable(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return c == '-' ? ' ' : static_cast<char>(std::tolower(c));
    });
    return text;
}

bool startsWith(const std::string& text, const std::string& start, std::size_t at = 0) {
    return text.compare(at, start.size(), start) == 0;
}

bool anyWordStartsWith(const std::string& name, const std::string& typed) {
    for (std::size_t at = 0; at < name.size(); ++at) {
        const bool wordStart = at == 0 || !std::isalnum(static_cast<unsigned char>(name[at - 1]));
        if (wordStart && std::isalnum(static_cast<unsigned char>(name[at])) && startsWith(name, typed, at)) return true;
    }
    return false;
}

// Edits between two texts: insertions, deletions, replacements and swaps of neighbours.
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t replace = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + replace});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

std::vector<std::size_t> namesStartingWith(const std::vector<std::string>& names, const std::string& typed) {
    const std::string wanted = comparable(typed);
    if (wanted.empty()) return {};
    std::vector<std::size_t> whole, starts, words;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string name = comparable(names[k]);
        if (name == wanted) whole.push_back(k);
        if (startsWith(name, wanted)) starts.push_back(k);
        if (anyWordStartsWith(name, wanted)) words.push_back(k);
    }
    if (whole.size() == 1) return whole;
    if (starts.size() == 1) return starts;
    return words;
}

std::optional<std::string> nearestName(const std::vector<std::string>& names, const std::string& typed) {
    const std::string wanted = comparable(typed);
    std::optional<std::string> started;
    std::size_t startedCount = 0;
    for (const auto& name : names) {
        if (!wanted.empty() && startsWith(comparable(name), wanted)) {
            started = name;
            ++startedCount;
        }
    }
    if (startedCount == 1) return started;

    std::optional<std::string> nearest;
    std::size_t nearestDistance = 0;
    for (const auto& name : names) {
        const std::size_t distance = editDistance(comparable(name), wanted);
        const std::size_t allowed = name.size() <= 4 ? 1 : 2;
        if (distance <= allowed && (!nearest || distance < nearestDistance)) {
            nearest = name;
            nearestDistance = distance;
        }
    }
    return nearest;
}
