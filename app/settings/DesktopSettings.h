#pragma once
// The desktop's SettingsService: the settings file, applied to the mixer, the input mapper and
// (through a handler the window code sets) the window. Changes apply at once; save() writes them.
#include <filesystem>
#include <functional>
#include <optional>

#include "app/settings/Settings.h"
#include "engine/platform/SettingsService.h"

namespace siren {

class Mixer;
class InputMapper;

class DesktopSettings : public SettingsService {
public:
    // Either device may be null (no sound, tests).
    DesktopSettings(std::filesystem::path file, Mixer* mixer, InputMapper* input);

    // Reads the file (problems logged, defaults used for them) and applies it.
    void load();
    // Takes settings already read from the file (the program reads it once, before the window).
    void use(const Settings& read);
    const Settings& settings() const { return settings_; }
    const std::filesystem::path& file() const { return file_; }
    // Called with the new state when setFullscreen changes it (the window code switches modes).
    void setFullscreenHandler(std::function<void(bool)> handler) { onFullscreen_ = std::move(handler); }

    float volume(VolumeChannel channel) const override;
    void setVolume(VolumeChannel channel, float value) override;
    bool fullscreen() const override { return settings_.display.fullscreen; }
    void setFullscreen(bool on) override;
    bool offersFullscreen() const override { return offersFullscreen_; }
    void setOffersFullscreen(bool offered) { offersFullscreen_ = offered; }
    OnScreenControls onScreenControls() const override { return settings_.controls.onScreen; }
    void setOnScreenControls(OnScreenControls mode) override { settings_.controls.onScreen = mode; }
    AccessibilitySettings accessibility() const override { return settings_.accessibility; }
    void setAccessibility(const AccessibilitySettings& a) override { settings_.accessibility = a; }
    std::vector<std::string> bindings(Action action) const override;
    bool setBindings(Action action, const std::vector<std::string>& inputs) override;
    void resetBindings() override;
    void captureBinding(Action action) override;
    void cancelCapture() override;
    std::optional<Action> capturing() const override { return capturing_; }
    bool save() override;
    // Writes the file when the settings differ from what it was last read or written with.
    bool saveIfChanged();

private:
    void applyVolumes();
    void applyBindings();

    std::filesystem::path file_;
    Mixer* mixer_;
    InputMapper* input_;
    Settings settings_;
    std::function<void(bool)> onFullscreen_;
    bool offersFullscreen_ = true;
    std::optional<Action> capturing_;
    std::string savedText_; // the settings as the file holds them
};

} // namespace siren
