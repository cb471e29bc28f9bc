// A plug-in's parameters as a user names them, set through the plug-in's own
// text entry (effString2Parameter), so "-3", "Reel-to-Reel" or "0" mean what
// the plug-in's display says.
//
// Ids come from the plug-in's state chunk when it is a "KEST" chunk; for other
// plug-ins they are the lower-cased parameter names. The machine's display
// parameters (DisplayParameters.h) are known only by chunk ids. Choices are found by
// asking the display text at each step of an integer or switch parameter.
#pragma once

#include "vsthost/VstHost.h"

#include <optional>
#include <string>
#include <vector>

struct ParameterInfo {
    std::int32_t index = 0;
    std::string id;
    std::string name;
    std::string unit;
    std::vector<std::string> choices;  // display texts of steps 0, 1, …; empty for continuous ones
    bool display = false;              // written by the plug-in as it plays, not a setting
};

class PluginControls {
public:
    explicit PluginControls(vsthost::Effect& effect);

    const std::vector<ParameterInfo>& parameters() const { return parameters_; }
    // Exact id first, then ignoring case.
    const ParameterInfo* find(const std::string& id) const;

    // "id=value"; throws RenderError naming the settable ids (and the nearest
    // to a typo) or the valid values when the id is unknown or a display, when
    // the value is not a complete number (with the parameter's unit if wanted)
    // or one of the choices (by its text, the start of its text or of one of
    // its words, or its step number), or when the plug-in refuses it. A number beyond the parameter's
    // range is taken as the plug-in clamps it; the return value then says so,
    // naming the value used. It also says so when a number above 0 and at most
    // 1 sets a percentage, as a host's 0 .. 1 share would have it mean more.
    std::optional<std::string> set(const std::string& assignment);

    // One line per parameter: id, name, unit, current display text, range or choices.
    std::string listing();

private:
    void setChoice(const ParameterInfo& parameter, const std::string& value);
    std::optional<std::string> setNumber(const ParameterInfo& parameter, const std::string& value);
    std::optional<std::string> clampWarning(const ParameterInfo& parameter, const std::string& value,
                                            const std::string& number);
    std::vector<std::string> choicesOf(std::int32_t index);
    std::string displayAt(std::int32_t index, float normalised);
    std::vector<std::string> settingIdList() const;
    std::string settingIds() const;

    vsthost::Effect& effect_;
    std::vector<ParameterInfo> parameters_;
};
