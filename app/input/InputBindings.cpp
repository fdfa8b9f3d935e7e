/*
 * Converts between binding names and SDL codes, using SDL's own name tables in both directions.
 * The two naming functions give an empty string for a code without a name, and parseInputName
 * answers an empty name with nothing.
 */
#include "app/input/InputBindings.h"

#include <SDL.h>

namespace siren {

AxisBindingTable InputBindings::defaultAxisBindings() {
    AxisBindingTable t;
    t[size_t(Axis::Steer)] = {"pad:leftx"};
    t[size_t(Axis::Throttle)] = {"pad:righttrigger"};
    t[size_t(Axis::Brake)] = {"pad:lefttrigger"};
    return t;
}

std::optional<ParsedInput> parseInputName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    if (name.rfind("pad:", 0) == 0) {
        std::string rest(name.substr(4));
        int half = 0;
        // The sign comes off before the lookup, as SDL knows the bare axis name: "pad:lefty-"
        // leaves "lefty" with half -1.
        if (!rest.empty() && (rest.back() == '+' || rest.back() == '-')) {
            half = rest.back() == '+' ? 1 : -1;
            rest.pop_back();
        }
        if (rest.empty()) return std::nullopt;
        SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(rest.c_str());
        // A signed name is never a button: "pad:a+" goes on to the axis lookup, where "a" is
        // unknown, and yields nothing.
        if (b != SDL_CONTROLLER_BUTTON_INVALID && half == 0) return ParsedInput{InputKind::PadButton, int(b), 0};
        SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(rest.c_str());
        if (a != SDL_CONTROLLER_AXIS_INVALID) return ParsedInput{InputKind::PadAxis, int(a), half};
        return std::nullopt;
    }
    std::string key(name);
    SDL_Scancode sc = SDL_GetScancodeFromName(key.c_str());
    if (sc == SDL_SCANCODE_UNKNOWN) return std::nullopt;
    return ParsedInput{InputKind::Key, int(sc), 0};
}

std::string keyInputName(int scancode) {
    const char* n = SDL_GetScancodeName(SDL_Scancode(scancode));
    return n ? n : "";
}

std::string padButtonInputName(int button) {
    const char* n = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(button));
    return n ? std::string("pad:") + n : "";
}

} // namespace siren
