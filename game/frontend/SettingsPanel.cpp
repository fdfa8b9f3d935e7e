#include "game/frontend/SettingsPanel.h"

#include <cmath>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace siren {

namespace {

constexpr VolumeChannel kChannels[3] = {VolumeChannel::Master, VolumeChannel::Music, VolumeChannel::Effects};

Slider* sliderOf(const Ref<GameObject>& r) { return r ? r->getComponent<Slider>() : nullptr; }
void setText(const Ref<GameObject>& r, const std::string& s) {
    if (Text* t = r ? r->getComponent<Text>() : nullptr) t->text = s;
}

std::string padLabel(const std::string& button) {
    static const std::pair<const char*, const char*> names[] = {
        {"leftshoulder", "LB"}, {"rightshoulder", "RB"}, {"leftstick", "L3"}, {"rightstick", "R3"},
        {"dpup", "Up"},         {"dpdown", "Down"},      {"dpleft", "Left"},  {"dpright", "Right"},
        {"lefttrigger", "LT"},  {"righttrigger", "RT"},
    };
    for (auto& [from, to] : names)
        if (button == from) return std::string("Pad ") + to;
    std::string s = button;
    if (!s.empty()) s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
    return "Pad " + s;
}

} // namespace

SettingsService& SettingsPanel::service() {
    if (SettingsService* s = settingsService(world())) return *s;
    if (!fallback_) fallback_ = std::make_unique<MemorySettings>();
    return *fallback_;
}

std::string SettingsPanel::describeInputs(const std::vector<std::string>& inputs) {
    if (inputs.empty()) return "(none)";
    std::string out;
    for (auto& in : inputs) {
        if (!out.empty()) out += ", ";
        out += in.rfind("pad:", 0) == 0 ? padLabel(in.substr(4)) : in;
    }
    return out;
}

std::string SettingsPanel::actionLabel(Action a) {
    switch (a) {
    case Action::Back: return "Back";
    case Action::Pause: return "Pause";
    case Action::Confirm: return "Confirm";
    case Action::Siren: return "Siren";
    case Action::Reset: return "Reset car";
    case Action::LookBack: return "Look back";
    case Action::Handbrake: return "Handbrake";
    case Action::Throttle: return "Throttle";
    case Action::Brake: return "Brake";
    case Action::SteerLeft: return "Steer left";
    case Action::SteerRight: return "Steer right";
    case Action::Screenshot: return "Screenshot";
    case Action::Fullscreen: return "Fullscreen";
    case Action::Count: break;
    }
    return "";
}

void SettingsPanel::start() {
    for (auto& name : bindingActions)
        if (!actionFromName(name))
            Log::error("SettingsPanel on '" + gameObject().path() + "': field 'bindingActions': unknown action '" +
                       name + "'");
    open();
}

void SettingsPanel::open() {
    gameObject().setActive(true);
    SettingsService& s = service();
    const Ref<GameObject>* sliders[3] = {&masterSlider, &musicSlider, &effectsSlider};
    for (int i = 0; i < 3; ++i) {
        shown_[i] = s.volume(kChannels[i]);
        // Set the value directly: opening the panel is not the player moving the slider.
        if (Slider* sl = sliderOf(*sliders[i])) sl->value = sl->minValue + shown_[i] * (sl->maxValue - sl->minValue);
    }
    refreshTexts();
}

void SettingsPanel::close() {
    service().cancelCapture();
    save();
    gameObject().setActive(false);
}

void SettingsPanel::save() {
    if (!dirty_) return;
    if (service().save()) dirty_ = false;
}

void SettingsPanel::toggleFullscreen() {
    SettingsService& s = service();
    s.setFullscreen(!s.fullscreen());
    dirty_ = true;
    refreshTexts();
}

void SettingsPanel::cycleOnScreenControls() {
    SettingsService& s = service();
    switch (s.onScreenControls()) {
    case OnScreenControls::Auto: s.setOnScreenControls(OnScreenControls::Always); break;
    case OnScreenControls::Always: s.setOnScreenControls(OnScreenControls::Never); break;
    case OnScreenControls::Never: s.setOnScreenControls(OnScreenControls::Auto); break;
    }
    dirty_ = true;
    refreshTexts();
}

void SettingsPanel::rebind(std::string action) {
    auto a = actionFromName(action);
    if (!a) {
        Log::error("SettingsPanel on '" + gameObject().path() + "': rebind: unknown action '" + action + "'");
        return;
    }
    service().captureBinding(*a);
    dirty_ = true;
    refreshTexts();
}

void SettingsPanel::resetBindings() {
    SettingsService& s = service();
    s.cancelCapture();
    s.resetBindings();
    dirty_ = true;
    refreshTexts();
}

void SettingsPanel::pullSliders() {
    SettingsService& s = service();
    const Ref<GameObject>* sliders[3] = {&masterSlider, &musicSlider, &effectsSlider};
    for (int i = 0; i < 3; ++i) {
        Slider* sl = sliderOf(*sliders[i]);
        if (!sl || std::fabs(sl->normalized() - shown_[i]) < 1e-4f) continue;
        shown_[i] = sl->normalized();
        s.setVolume(kChannels[i], shown_[i]);
        dirty_ = true;
    }
}

void SettingsPanel::refreshTexts() {
    SettingsService& s = service();
    setText(fullscreenText, std::string("Fullscreen: ") + (s.fullscreen() ? "On" : "Off"));
    const OnScreenControls mode = s.onScreenControls();
    setText(onScreenControlsText, std::string("On-screen controls: ") +
                                      (mode == OnScreenControls::Always ? "Always" : mode == OnScreenControls::Never ? "Never" : "Auto"));
    for (size_t i = 0; i < bindingActions.size() && i < bindingTexts.size(); ++i) {
        auto a = actionFromName(bindingActions[i]);
        if (!a) continue;
        const bool waiting = s.capturing() == a;
        setText(bindingTexts[i], actionLabel(*a) + ": " + (waiting ? "..." : describeInputs(s.bindings(*a))));
    }
    auto c = s.capturing();
    setText(statusText, c ? "Press a key or a controller button for " + actionLabel(*c) + " (Escape cancels)" : "");
}

void SettingsPanel::update() {
    pullSliders();
    refreshTexts(); // a capture ends on a device event, outside the panel
}

void SettingsPanel::describe(Describe<SettingsPanel>& d) {
    d.field("masterSlider", &SettingsPanel::masterSlider)
        .field("musicSlider", &SettingsPanel::musicSlider)
        .field("effectsSlider", &SettingsPanel::effectsSlider)
        .field("fullscreenText", &SettingsPanel::fullscreenText)
        .field("onScreenControlsText", &SettingsPanel::onScreenControlsText)
        .field("statusText", &SettingsPanel::statusText)
        .field("bindingActions", &SettingsPanel::bindingActions)
        .field("bindingTexts", &SettingsPanel::bindingTexts)
        .op("open", &SettingsPanel::open)
        .op("close", &SettingsPanel::close)
        .op("toggleFullscreen", &SettingsPanel::toggleFullscreen)
        .op("cycleOnScreenControls", &SettingsPanel::cycleOnScreenControls)
        .op("rebind", &SettingsPanel::rebind)
        .op("resetBindings", &SettingsPanel::resetBindings)
        .op("save", &SettingsPanel::save);
}

} // namespace siren
