// Literals and IRIs in Turtle text, as the description and the presets write them.
#pragma once

#include <string>

namespace ferrowind::lv2 {

// A decimal (or double) literal that reads back as the same float.
std::string turtleNumber(float value);

// A string literal that reads back as the same text: quotes, backslashes and
// control characters are escaped.
std::string turtleString(const std::string& text);

// An IRI in <…>. Throws std::runtime_error for a character that an IRI cannot
// hold (space, control characters, <>"{}|^`\), since no escape makes it one.
std::string turtleIri(const std::string& iri);

// A relative IRI in <…> for a file beside the Turtle file, or under its folder:
// every byte but letters, digits and -._~!$&'()*+,;=@/ is percent-encoded, so
// any file name, spaces, colons and non-ASCII bytes included, names that file.
std::string turtleFileIri(const std::string& relativePath);

}  // namespace ferrowind::lv2
