// What a user may type as a parameter's value on the command line.
//
// A number is complete or it is nothing: "+6", "-3.5", ".5", "1e-3", each
// optionally followed by the parameter's unit as its display shows it ("+6 dB",
// "+6dB"). A decimal comma, trailing letters, hexadecimal, an exponent without
// digits, infinity and not-a-number are not numbers here, although the C
// library's strtod would read a prefix of most of them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The number as written, without blanks or unit, ready for the plug-in's own
// text entry; nullopt for anything else. The unit is matched ignoring case.
std::optional<std::string> numberText(const std::string& text, const std::string& unit);

// A step number: digits only ("0", "2"); nullopt for anything else.
std::optional<std::size_t> stepNumber(const std::string& text);
