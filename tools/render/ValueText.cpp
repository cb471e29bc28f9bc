#include "ValueText.h"

#include <cctype>
#include <strings.h>

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::size_t skipDigits(const std::string& text, std::size_t at) {
    while (at < text.size() && isDigit(text[at])) ++at;
    return at;
}

// The end of the decimal number that starts at `at`, or `at` when there is none.
std::size_t endOfNumber(const std::string& text, std::size_t at) {
    const std::size_t start = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t integerEnd = skipDigits(text, at);
    std::size_t end = integerEnd;
    bool digits = integerEnd > at;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fractionEnd = skipDigits(text, end + 1);
        digits = digits || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!digits) return start;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        const std::size_t exponentEnd = skipDigits(text, exponent);
        if (exponentEnd == exponent) return start;  // "1e" is not finished
        end = exponentEnd;
    }
    return end;
}

}  // namespace

std::optional<std::string> numberText(const std::string& text, const std::string& unit) {
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at])) ++at;
    const std::size_t end = endOfNumber(text, at);
    if (end == at) return std::nullopt;

    std::size_t rest = end;
    while (rest < text.size() && isBlank(text[rest])) ++rest;
    std::size_t restEnd = text.size();
    while (restEnd > rest && isBlank(text[restEnd - 1])) --restEnd;
    const std::string tail = text.substr(rest, restEnd - rest);
    if (!tail.empty() && (unit.empty() || strcasecmp(tail.c_str(), unit.c_str()) != 0)) return std::nullopt;
    return text.substr(at, end - at);
}

std::optional<std::size_t> stepNumber(const std::string& text) {
    if (text.empty() || text.size() > 9 || skipDigits(text, 0) != text.size()) return std::nullopt;
    return static_cast<std::size_t>(std::stoul(text));
}
