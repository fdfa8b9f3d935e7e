/*
 * Holds the current settings and passes volume, binding and fullscreen changes on as they are
 * made. Loading ends in use, which also records the settings as text; saveIfChanged compares
 * against that text to decide whether to write.
 */
#include "app/settings/DesktopSettings.h"

#include <algorithm>
#include <cmath>

#include "app/audio/Mixer.h"
#include "app/input/InputMapper.h"

namespace siren {

DesktopSettings::DesktopSettings(std::filesystem::path file, Mixer* mixer, InputMapper* input)
    : file_(std::move(file)), mixer_(mixer), input_(input) {}

void DesktopSettings::load() { use(readSettings(file_).settings); }

void DesktopSettings::use(const Settings& read) {
    settings_ = read;
    // Made from the settings, not the file's own text, so different spacing or a defaulted entry
    // does not count as a change.
    savedText_ = settingsToJson(settings_);
    applyVolumes();
    applyBindings();
}

void DesktopSettings::applyVolumes() {
    if (mixer_) mixer_->setVolumes(settings_.audio.master, settings_.audio.music, settings_.audio.effects);
}

void DesktopSettings::applyBindings() {
    if (input_) input_->setBindings(settings_.input);
}

float DesktopSettings::volume(VolumeChannel channel) const {
    switch (channel) {
    case VolumeChannel::Master: return settings_.audio.master;
    case VolumeChannel::Music: return settings_.audio.music;
    case VolumeChannel::Effects: return settings_.audio.effects;
    case VolumeChannel::Count: break;
    }
    return 0;
}

void DesktopSettings::setVolume(VolumeChannel channel, float value) {
    // Clamping would let NaN through, as its comparisons are all false.
    if (!std::isfinite(value)) return;
    value = std::clamp(value, 0.0f, 1.0f);
    switch (channel) {
    case VolumeChannel::Master: settings_.audio.master = value; break;
    case VolumeChannel::Music: settings_.audio.music = value; break;
    case VolumeChannel::Effects: settings_.audio.effects = value; break;
    case VolumeChannel::Count: return;
    }
    applyVolumes();
}

void DesktopSettings::setFullscreen(bool on) {
    // The handler runs only for a real change of state.
    if (settings_.display.fullscreen == on) return;
    settings_.display.fullscreen = on;
    if (onFullscreen_) onFullscreen_(on);
}

std::vector<std::string> DesktopSettings::bindings(Action action) const {
    return settings_.input.actions[size_t(action)];
}

bool DesktopSettings::setBindings(Action action, const std::vector<std::string>& inputs) {
    // All names are checked before anything is stored, so one bad name leaves the old bindings
    // whole.
    for (auto& name : inputs)
        if (!parseInputName(name)) return false;
    settings_.input.actions[size_t(action)] = inputs;
    applyBindings();
    return true;
}

void DesktopSettings::resetBindings() {
    settings_.input.actions = defaultBindingTable();
    settings_.input.axes = InputBindings::defaultAxisBindings();
    applyBindings();
}

void DesktopSettings::captureBinding(Action action) {
    capturing_ = action;
    if (!input_) return;
    // The callback keeps this pointer, so the object must outlive a pending capture. Escape ends
    // the capture without binding anything.
    input_->beginCapture([this, action](const std::string& input) {
        capturing_.reset();
        if (input == "Escape") return;
        bindCaptured(settings_.input.actions, action, input);
        applyBindings();
    });
}

void DesktopSettings::cancelCapture() {
    capturing_.reset();
    if (input_) input_->cancelCapture();
}

bool DesktopSettings::save() {
    std::string text = settingsToJson(settings_);
    if (!writeSettings(file_, settings_)) return false;
    // Updated only after a successful write, so saveIfChanged tries again after a failure.
    savedText_ = std::move(text);
    return true;
}

// Also true when there was nothing to write.
bool DesktopSettings::saveIfChanged() { return settingsToJson(settings_) == savedText_ || save(); }

} // namespace siren
