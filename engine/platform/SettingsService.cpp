#include "engine/platform/SettingsService.h"

#include <algorithm>
#include <cmath>

namespace siren {

const std::vector<std::string>& defaultBindings(Action action) {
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
    for (auto& list : table) list.erase(std::remove(list.begin(), list.end(), input), list.end());
    auto& mine = table[size_t(action)];
    mine.erase(std::remove_if(mine.begin(), mine.end(), [&](const std::string& s) { return isPad(s) == isPad(input); }),
               mine.end());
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
    for (OnScreenControls m : {OnScreenControls::Auto, OnScreenControls::Always, OnScreenControls::Never})
        if (name == onScreenControlsName(m)) return m;
    return std::nullopt;
}

MemorySettings::MemorySettings() { resetBindings(); }

void MemorySettings::setVolume(VolumeChannel channel, float value) {
    if (!std::isfinite(value)) return;
    volumes_[size_t(channel)] = std::clamp(value, 0.0f, 1.0f);
}

bool MemorySettings::setBindings(Action action, const std::vector<std::string>& inputs) {
    if (std::any_of(inputs.begin(), inputs.end(), [](const std::string& s) { return s.empty(); })) return false;
    bindings_[size_t(action)] = inputs;
    return true;
}

void MemorySettings::resetBindings() { bindings_ = defaultBindingTable(); }

void MemorySettings::finishCapture(const std::string& input) {
    if (!capturing_) return;
    Action a = *capturing_;
    capturing_.reset();
    if (input != "Escape" && !input.empty()) bindCaptured(bindings_, a, input);
}

} // namespace siren
