#pragma once
// Which device inputs drive which actions and axes. Names are the ones the settings file holds:
// keys by SDL scancode name ("W", "Up", "Space"), controller buttons "pad:a" ... "pad:dpright",
// controller axes "pad:leftx", "pad:righttrigger"; an axis name ending in "+" or "-" uses only
// that half of the stick ("pad:lefty-" is the stick pushed up).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/SettingsService.h"

namespace siren {

using AxisBindingTable = std::array<std::vector<std::string>, size_t(Axis::Count)>;

struct InputBindings {
    BindingTable actions = defaultBindingTable();
    AxisBindingTable axes = defaultAxisBindings();
    float deadZone = 0.2f; // fraction of a stick's or trigger's travel that counts as rest

    static AxisBindingTable defaultAxisBindings();
};

enum class InputKind { Key, PadButton, PadAxis };

struct ParsedInput {
    InputKind kind = InputKind::Key;
    int code = 0; // SDL_Scancode, SDL_GameControllerButton or SDL_GameControllerAxis
    int half = 0; // axes: +1 or -1 for one half only, 0 for the whole axis
};

// Nothing for a name SDL does not know.
std::optional<ParsedInput> parseInputName(std::string_view name);
std::string keyInputName(int scancode);
std::string padButtonInputName(int button);

} // namespace siren
