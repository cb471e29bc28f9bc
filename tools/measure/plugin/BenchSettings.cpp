#include "plugin/BenchSettings.h"

#include <array>
#include <optional>

namespace measure {

namespace {

struct TapeMachine {
    const char* name;
    const char* key;
    float tapeValue;
};

constexpr std::array<TapeMachine, 3> kMachines = {{
    {"Consumer Cassette Deck", "cassette", 0.0f},
    {"Reference Japanese Tape Deck", "deck", 0.5f},
    {"Reel-to-Reel", "reel", 1.0f},
}};
// The control is the middle machine, switched off.
constexpr std::size_t kControlMachine = 1;

// Drive runs from -12 to +18 dB; aliasing is measured at unity and at the top.
struct DriveStep {
    double db;
    const char* text;
    float value;
};
constexpr std::array<DriveStep, 2> kDriveSteps = {{{0.0, "0", 12.0f / 30.0f}, {18.0, "18", 1.0f}}};

// The blends a user reaches for parallel tape, and 100 %, the machine alone,
// as the reference for its own level wobble.
constexpr std::array<double, 4> kMixPercents = {30.0, 50.0, 70.0, 100.0};

// The character controls off, as the real machine, and doubled, as a worn tape.
constexpr std::array<double, 3> kCharacterPercents = {0.0, 100.0, 200.0};

std::optional<std::int32_t> parameterNamed(vsthost::Effect& plugin, const std::string& name) {
    for (std::int32_t index = 0; index < plugin.numParams(); ++index)
        if (plugin.parameterName(index) == name) return index;
    return std::nullopt;
}

std::string displayAt(vsthost::Effect& plugin, std::int32_t index, float value) {
    const float saved = plugin.getParameter(index);
    plugin.setParameter(index, value);
    std::string text = plugin.parameterDisplay(index);
    plugin.setParameter(index, saved);
    return text;
}

bool isTapeMachine(vsthost::Effect& plugin, std::int32_t tape) {
    for (const TapeMachine& machine : kMachines)
        if (displayAt(plugin, tape, machine.tapeValue) != machine.name) return false;
    return true;
}

// A percentage control (0 % at the bottom of its range, `topPercent` at the
// top) at each of `percents`, or none when the plug-in has no such control.
template <std::size_t kCount>
std::vector<PercentSetting> percentSettings(std::optional<std::int32_t> control, double topPercent,
                                            const std::array<double, kCount>& percents) {
    std::vector<PercentSetting> settings;
    if (control)
        for (double percent : percents)
            settings.push_back({percent, {*control, std::to_string(static_cast<int>(percent)),
                                          static_cast<float>(percent / topPercent)}});
    return settings;
}

struct TapeControls {
    std::int32_t tape = 0;
    std::int32_t power = 0;
    std::optional<std::int32_t> drive, mix, hiss, flutter;
};

std::vector<MachineSetting> tapeMachineSettings(const TapeControls& controls) {
    std::vector<DriveSetting> drives;
    if (controls.drive)
        for (const DriveStep& step : kDriveSteps) drives.push_back({step.db, {*controls.drive, step.text, step.value}});
    const std::vector<PercentSetting> mixes = percentSettings(controls.mix, 100.0, kMixPercents);
    const std::vector<PercentSetting> hiss = percentSettings(controls.hiss, 200.0, kCharacterPercents);
    const std::vector<PercentSetting> flutter = percentSettings(controls.flutter, 200.0, kCharacterPercents);
    // Switched off, the mix has nothing to blend and the tape neither hisses nor wavers.
    const auto setting = [&](const TapeMachine& machine, bool on, std::string name, std::string key) {
        const auto onlyOn = [on](const std::vector<PercentSetting>& steps) {
            return on ? steps : std::vector<PercentSetting>{};
        };
        return MachineSetting{std::move(name),
                              std::move(key),
                              {{controls.tape, machine.name, machine.tapeValue},
                               {controls.power, on ? "1" : "0", on ? 1.0f : 0.0f}},
                              drives,
                              onlyOn(mixes),
                              onlyOn(hiss),
                              onlyOn(flutter)};
    };
    std::vector<MachineSetting> settings;
    for (const TapeMachine& machine : kMachines) settings.push_back(setting(machine, true, machine.name, machine.key));
    settings.push_back(setting(kMachines[kControlMachine], false, "Power off (control)", "off"));
    return settings;
}

// "Toy Gain (Gain +0.0 dB)"
std::string describe(vsthost::Effect& plugin) {
    std::string name = plugin.effectName();
    if (name.empty()) name = "the plug-in";
    std::string parameters;
    for (std::int32_t index = 0; index < plugin.numParams(); ++index) {
        parameters += (parameters.empty() ? "" : ", ") + plugin.parameterName(index) + " " +
                      plugin.parameterDisplay(index);
    }
    return parameters.empty() ? name : name + " (" + parameters + ")";
}

}  // namespace

bool isTapeMachinePlugin(vsthost::Effect& plugin) {
    const auto tape = parameterNamed(plugin, "Tape");
    return tape && parameterNamed(plugin, "Power") && isTapeMachine(plugin, *tape);
}

std::optional<MachineSetting> steadySpeed(const MachineSetting& setting) {
    for (const PercentSetting& step : setting.flutter) {
        if (step.percent != 0.0) continue;
        MachineSetting steady = setting;
        steady.parameters.push_back(step.parameter);
        return steady;
    }
    return std::nullopt;
}

std::vector<MachineSetting> benchSettings(vsthost::Effect& plugin) {
    if (isTapeMachinePlugin(plugin))
        return tapeMachineSettings({*parameterNamed(plugin, "Tape"), *parameterNamed(plugin, "Power"),
                                    parameterNamed(plugin, "Drive"), parameterNamed(plugin, "Mix"),
                                    parameterNamed(plugin, "Hiss"), parameterNamed(plugin, "Wow & Flutter")});
    return {MachineSetting{describe(plugin), "plugin", {}, {}, {}, {}, {}}};
}

}  // namespace measure
