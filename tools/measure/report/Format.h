// Number formatting for the report and the CSV files: fixed precision, so the
// files are identical from run to run.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace measure {

inline std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    // "-0.00" reads as a sign where there is none.
    if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);
    return s;
}

inline std::string signedFixed(double value, int decimals) {
    std::string s = fixed(value, decimals);
    return s[0] == '-' ? s : "+" + s;
}

inline std::string percent(double fraction, int decimals) { return fixed(fraction * 100.0, decimals) + " %"; }

// Frequencies as a reader writes them: 40 Hz, 12.5 kHz.
inline std::string hertz(double hz) {
    if (hz >= 1000.0) return fixed(hz / 1000.0, hz >= 10000.0 ? 1 : 2) + " kHz";
    return fixed(hz, hz >= 100.0 ? 0 : 1) + " Hz";
}

}  // namespace measure
