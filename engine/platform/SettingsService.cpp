/*
 * Supplies the default inputs, the rule for rebinding, the in-memory settings and a text form of
 * the settings for scripts. A capture starts in captureBinding and ends in finishCapture, which
 * lets bindCaptured edit the whole binding table. setSettingByName changes one field in a copy of
 * the accessibility settings and writes the copy back only if the text was understood.
 * settingsByName goes the other way with the same keys and words, so a key added to one belongs in
 * the other too.
 */
#include "engine/platform/SettingsService.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace siren {

const std::vector<std::string>& defaultBindings(Action action) {
    // Built once, on the first call, so the returned references stay good afterwards. An action
    // without a set line would get an empty list.
    static const std::array<std::vector<std::string>, size_t(Action::Count)> table = [] {
        std::array<std::vector<std::string>, size_t(Action::Count)> t;
        auto set = [&t](Action a, std::vector<std::string> v) { t[size_t(a)] = std::move(v); };
        set(Action::Back, {"Escape", "pad:b"});
        set(Action::Pause, {"P", "pad:start"});
        set(Action::Confirm, {"Return", "Keypad Enter", "pad:a"});
        set(Action::Siren, {"H", "pad:y"});
        set(Action::Reset, {"R", "pad:back"});
        set(Action::LookBack, {"C", "pad:rightshoulder"});
        set(Action::Handbrake, {"Space", "pad:x"});
        set(Action::Throttle, {"W", "Up"});
        set(Action::Brake, {"S", "Down"});
        set(Action::SteerLeft, {"A", "Left", "pad:dpleft"});
        set(Action::SteerRight, {"D", "Right", "pad:dpright"});
        set(Action::Screenshot, {"F12"});
        set(Action::Fullscreen, {"F11"});
        return t;
    }();
    return table[size_t(action)];
}

BindingTable defaultBindingTable() {
    BindingTable t;
    for (size_t k = 0; k < size_t(Action::Count); ++k) t[k] = defaultBindings(Action(k));
    return t;
}

void bindCaptured(BindingTable& table, Action action, const std::string& input) {
    auto isPad = [](const std::string& s) { return s.rfind("pad:", 0) == 0; };
    // Clearing the input from every list, the action's own included, prevents duplicates. It can
    // leave another action with nothing: with the defaults, capturing F12 for Siren empties
    // Screenshot.
    for (auto& list : table) list.erase(std::remove(list.begin(), list.end(), input), list.end());
    auto& mine = table[size_t(action)];
    mine.erase(std::remove_if(mine.begin(), mine.end(), [&](const std::string& s) { return isPad(s) == isPad(input); }),
               mine.end());
    // Keys go to the front and controller buttons to the end, which keeps keys first as in the
    // defaults. Capturing "W" for Handbrake turns {"Space", "pad:x"} into {"W", "pad:x"} and
    // leaves Throttle with {"Up"}.
    mine.insert(isPad(input) ? mine.end() : mine.begin(), input);
}

const char* onScreenControlsName(OnScreenControls mode) {
    switch (mode) {
    case OnScreenControls::Always: return "always";
    case OnScreenControls::Never: return "never";
    case OnScreenControls::Auto: break;
    }
    return "auto";
}

std::optional<OnScreenControls> onScreenControlsFromName(std::string_view name) {
    // Compares with onScreenControlsName, so both directions share one spelling; the match is
    // exact, case included. A new mode must join this list to be readable by name.
    for (OnScreenControls m : {OnScreenControls::Auto, OnScreenControls::Always, OnScreenControls::Never})
        if (name == onScreenControlsName(m)) return m;
    return std::nullopt;
}

bool setSettingByName(SettingsService& settings, const std::string& key, const std::string& value, std::string& error) {
    // Works on a copy, so the fields not named by the key keep their values when it is written
    // back.
    AccessibilitySettings a = settings.accessibility();
    auto onOff = [&](bool& out) {
        // The comma expression stores the message and yields false; on success `error` is left as
        // it was.
        if (value != "on" && value != "off") return (error = key + ": expected on or off, got '" + value + "'"), false;
        out = value == "on";
        return true;
    };
    auto scale = [&](float& out, const float (&offered)[3]) {
        char* end = nullptr;
        const float v = std::strtof(value.c_str(), &end);
        // The whole text must be a number: "1.25x" stops at the x and is refused. The empty check
        // is needed because strtof then leaves `end` on the terminator, which would look like a
        // complete parse.
        auto s = end && *end == 0 && !value.empty() ? offeredScale(v, offered) : std::nullopt;
        if (!s) return (error = key + ": expected 1, 1.25 or 1.5, got '" + value + "'"), false;
        out = *s;
        return true;
    };
    auto mode = [&](PressMode& out) {
        auto m = pressModeFromName(value);
        if (!m) return (error = key + ": expected hold or toggle, got '" + value + "'"), false;
        out = *m;
        return true;
    };
    bool ok = false;
    if (key == "colourVision") {
        auto c = colourVisionFromName(value);
        if (c) a.colourVision = *c, ok = true;
        else error = key + ": expected off, deuteranopia, protanopia or tritanopia, got '" + value + "'";
    } else if (key == "textSize") ok = scale(a.textScale, AccessibilitySettings::kTextScales);
    else if (key == "uiScale") ok = scale(a.uiScale, AccessibilitySettings::kUiScales);
    else if (key == "reduceFlashing") ok = onOff(a.reduceFlashing);
    else if (key == "reduceCameraMotion") ok = onOff(a.reduceCameraMotion);
    else if (key == "captions") ok = onOff(a.captions);
    else if (key == "siren") ok = mode(a.siren);
    else if (key == "handbrake") ok = mode(a.handbrake);
    else if (key == "onScreen") {
        // This mode lives outside AccessibilitySettings, so it is set directly and returns before
        // the common write at the end.
        auto m = onScreenControlsFromName(value);
        if (!m) return (error = key + ": expected auto, always or never, got '" + value + "'"), false;
        settings.setOnScreenControls(*m);
        return true;
    } else {
        error = "unknown setting '" + key +
                "' (colourVision, textSize, uiScale, reduceFlashing, reduceCameraMotion, captions, siren, handbrake, onScreen)";
    }
    if (ok) settings.setAccessibility(a);
    return ok;
}

std::vector<std::pair<std::string, std::string>> settingsByName(const SettingsService& settings) {
    const AccessibilitySettings a = settings.accessibility();
    auto onOff = [](bool on) { return std::string(on ? "on" : "off"); };
    auto scale = [](float v) {
        char text[16];
        // %g drops trailing zeros, so 1.0f becomes "1" and 1.25f "1.25", texts that
        // setSettingByName can parse again.
        std::snprintf(text, sizeof text, "%g", double(v));
        return std::string(text);
    };
    return {{"colourVision", colourVisionName(a.colourVision)},
            {"textSize", scale(a.textScale)},
            {"uiScale", scale(a.uiScale)},
            {"reduceFlashing", onOff(a.reduceFlashing)},
            {"reduceCameraMotion", onOff(a.reduceCameraMotion)},
            {"captions", onOff(a.captions)},
            {"siren", pressModeName(a.siren)},
            {"handbrake", pressModeName(a.handbrake)},
            {"onScreen", onScreenControlsName(settings.onScreenControls())}};
}

MemorySettings::MemorySettings() { resetBindings(); }

void MemorySettings::setVolume(VolumeChannel channel, float value) {
    // NaN would pass through clamp unchanged, so it must be stopped here. Infinities are ignored
    // too, while a finite 1.7 becomes 1.
    if (!std::isfinite(value)) return;
    volumes_[size_t(channel)] = std::clamp(value, 0.0f, 1.0f);
}

bool MemorySettings::setBindings(Action action, const std::vector<std::string>& inputs) {
    // One empty name rejects the whole list before anything is stored. An empty list passes and
    // leaves the action without inputs.
    if (std::any_of(inputs.begin(), inputs.end(), [](const std::string& s) { return s.empty(); })) return false;
    bindings_[size_t(action)] = inputs;
    return true;
}

void MemorySettings::resetBindings() { bindings_ = defaultBindingTable(); }

void MemorySettings::finishCapture(const std::string& input) {
    if (!capturing_) return;
    Action a = *capturing_;
    // The capture ends before the input is looked at, so Escape or an empty name also ends it,
    // with the bindings unchanged.
    capturing_.reset();
    if (input != "Escape" && !input.empty()) bindCaptured(bindings_, a, input);
}

} // namespace siren
