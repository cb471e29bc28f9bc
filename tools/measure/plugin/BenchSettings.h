// What goes on the bench: the settings of the plug-in that are measured, and
// the names the report gives them.
//
// A tape machine plug-in (a "Tape" parameter whose display names the three
// machines, and a "Power" switch) is measured as each machine, plus power off as
// a control, and its aliasing at drive 0 dB and at the top of the "Drive"
// range; each machine is also blended with the dry input by its "Mix" control,
// and its "Hiss" and "Wow & Flutter" are measured at 0, 100 and 200 %.
// Any other plug-in is measured once, as it loads, and named by its own name
// and the display of its parameters, so the report never calls a plain gain a
// cassette deck.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vsthost/VstHost.h"

namespace measure {

// One parameter to set: its text for the plug-in's text entry, and the same
// value normalised, which is checked after the text and set if they differ.
struct ParameterSetting {
    std::int32_t index = 0;
    std::string text;
    float value = 0.0f;
};

// A drive at which the aliasing of a setting is measured, and how it is set.
struct DriveSetting {
    double driveDb = 0.0;
    ParameterSetting parameter;
};

// A percentage at which a control is measured (the mix, the hiss, wow and
// flutter), and how it is set.
struct PercentSetting {
    double percent = 0.0;
    ParameterSetting parameter;
};

// One configuration of the plug-in under test.
struct MachineSetting {
    std::string name;  // as the report names it
    std::string key;   // short name for file columns
    std::vector<ParameterSetting> parameters;
    std::vector<DriveSetting> drives;  // none: aliasing is measured as the setting stands
    std::vector<PercentSetting> mixes;    // none: no level swing is measured
    std::vector<PercentSetting> hiss;     // none: no hiss is measured
    std::vector<PercentSetting> flutter;  // none: wow and flutter only as the setting stands
};

// Whether the plug-in is the tape machine, measured as each machine and switched off.
bool isTapeMachinePlugin(vsthost::Effect& plugin);

// The setting with its wow and flutter at 0 %, a steady speed, when it has that control.
std::optional<MachineSetting> steadySpeed(const MachineSetting& setting);

// In report order. Reads the plug-in's parameters and leaves them as they were.
std::vector<MachineSetting> benchSettings(vsthost::Effect& plugin);

}  // namespace measure
