#include "lv2/turtle/TurtleText.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace ferrowind::lv2 {

namespace {

std::string hexByte(const char* format, unsigned char byte) {
    char text[16];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(byte));
    return text;
}

bool isAsciiLetterOrDigit(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string turtleNumber(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    std::string s = text;
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

std::string turtleString(const std::string& text) {
    std::string s = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': s += "\\\""; break;
            case '\\': s += "\\\\"; break;
            case '\n': s += "\\n"; break;
            case '\r': s += "\\r"; break;
            case '\t': s += "\\t"; break;
            case '\b': s += "\\b"; break;
            case '\f': s += "\\f"; break;
            default: {
                const auto byte = static_cast<unsigned char>(c);
                s += byte < 0x20 || byte == 0x7f ? hexByte("\\u%04X", byte) : std::string(1, c);
            }
        }
    }
    return s + "\"";
}

std::string turtleIri(const std::string& iri) {
    for (const char c : iri) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || std::strchr("<>\"{}|^`\\", c) != nullptr)
            throw std::runtime_error("'" + iri + "' is not an IRI: it holds " + hexByte("byte 0x%02X", byte));
    }
    return "<" + iri + ">";
}

std::string turtleFileIri(const std::string& relativePath) {
    std::string s = "<";
    for (const char c : relativePath) {
        const auto byte = static_cast<unsigned char>(c);
        // ':' is encoded too: before any '/', it would make the name a scheme.
        if (isAsciiLetterOrDigit(byte) || (c != '\0' && std::strchr("-._~!$&'()*+,;=@/", c) != nullptr)) {
            s += c;
        } else {
            s += hexByte("%%%02X", byte);
        }
    }
    return s + ">";
}

}  // namespace ferrowind::lv2
