#pragma once
// The player's settings as the game sees them: volumes, fullscreen, input bindings, accessibility. The desktop
// program implements it over its settings file and devices; headless runs use MemorySettings.
// Game code finds the service through the World: settingsService(world).
//
// Bindings are input names: keys by their SDL scancode names ("W", "Up", "Space", "Return",
// "Escape", "F12"), controller buttons as "pad:a", "pad:start", "pad:dpleft", ...
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/platform/Accessibility.h"

namespace siren {

enum class VolumeChannel { Master, Music, Effects, Count };

// When the on-screen driving controls (steer, gas, brake, handbrake) are drawn and take the
// pointer: Auto while the player drives by touch or mouse (hidden after keyboard or gamepad
// driving input), or always, or never. Settings names: "auto", "always", "never".
enum class OnScreenControls { Auto, Always, Never };
const char* onScreenControlsName(OnScreenControls mode);
std::optional<OnScreenControls> onScreenControlsFromName(std::string_view name);

class SettingsService {
public:
    virtual ~SettingsService() = default;

    // 0..1; a change is heard at once.
    virtual float volume(VolumeChannel channel) const = 0;
    virtual void setVolume(VolumeChannel channel, float value) = 0;

    virtual bool fullscreen() const = 0;
    virtual void setFullscreen(bool on) = 0;
    // False where the screen has one shape only (a phone): the panel then offers no such choice.
    virtual bool offersFullscreen() const { return true; }

    virtual OnScreenControls onScreenControls() const { return OnScreenControls::Auto; }
    virtual void setOnScreenControls(OnScreenControls) {}

    // Colour vision, text and UI size, calmer lights and camera, held or toggled switches,
    // captions (see Accessibility.h). A change shows at once.
    virtual AccessibilitySettings accessibility() const { return {}; }
    virtual void setAccessibility(const AccessibilitySettings&) {}

    virtual std::vector<std::string> bindings(Action action) const = 0;
    // False (and nothing changed) when a name is not a known input.
    virtual bool setBindings(Action action, const std::vector<std::string>& inputs) = 0;
    virtual void resetBindings() = 0;

    // Rebinding by pressing: the next key or controller button pressed is bound to the action
    // instead of acting in the game (see bindCaptured). Escape cancels; one capture at a time.
    virtual void captureBinding(Action action) = 0;
    virtual void cancelCapture() = 0;
    virtual std::optional<Action> capturing() const = 0;

    // Writes the settings file. False (with a log line) when it could not be written.
    virtual bool save() = 0;
};

using BindingTable = std::array<std::vector<std::string>, size_t(Action::Count)>;

// The default inputs of each action (shared by the desktop and the in-memory settings).
const std::vector<std::string>& defaultBindings(Action action);
BindingTable defaultBindingTable();

// A captured input replaces the action's inputs of the same device (a key the keys, a "pad:"
// button the controller buttons) and is taken away from every other action, so one press never
// means two things.
void bindCaptured(BindingTable& table, Action action, const std::string& input);

// Settings kept in memory only: headless runs, tests, and a panel with no desktop behind it.
class MemorySettings : public SettingsService {
public:
    MemorySettings();
    float volume(VolumeChannel channel) const override { return volumes_[size_t(channel)]; }
    void setVolume(VolumeChannel channel, float value) override;
    bool fullscreen() const override { return fullscreen_; }
    void setFullscreen(bool on) override { fullscreen_ = on; }
    bool offersFullscreen() const override { return offersFullscreen_; }
    void setOffersFullscreen(bool offered) { offersFullscreen_ = offered; }
    OnScreenControls onScreenControls() const override { return onScreen_; }
    void setOnScreenControls(OnScreenControls mode) override { onScreen_ = mode; }
    AccessibilitySettings accessibility() const override { return access_; }
    void setAccessibility(const AccessibilitySettings& a) override { access_ = a; }
    std::vector<std::string> bindings(Action action) const override { return bindings_[size_t(action)]; }
    bool setBindings(Action action, const std::vector<std::string>& inputs) override;
    void resetBindings() override;
    void captureBinding(Action action) override { capturing_ = action; }
    void cancelCapture() override { capturing_.reset(); }
    std::optional<Action> capturing() const override { return capturing_; }
    // What a device would do: ends a capture with the input pressed.
    void finishCapture(const std::string& input);
    bool save() override {
        ++saves_;
        return true;
    }
    int saves() const { return saves_; }

private:
    std::array<float, size_t(VolumeChannel::Count)> volumes_{1, 1, 1};
    bool fullscreen_ = false;
    bool offersFullscreen_ = true;
    OnScreenControls onScreen_ = OnScreenControls::Auto;
    AccessibilitySettings access_;
    BindingTable bindings_;
    std::optional<Action> capturing_;
    int saves_ = 0;
};

// Sets one setting by its settings-file name and value text, as a script says it ("colourVision"
// "tritanopia", "textSize" "1.25", "captions" "on", "siren" "hold", "onScreen" "always"). False
// with `error` naming what was expected.
bool setSettingByName(SettingsService& settings, const std::string& key, const std::string& value, std::string& error);
// Every setting setSettingByName knows, by name, with its present value as that text: setting each
// on other settings makes them play the same.
std::vector<std::pair<std::string, std::string>> settingsByName(const SettingsService& settings);

// Holds the program's SettingsService for a World: world.addSystem<SettingsAccess>(&service).
class SettingsAccess : public WorldSystem {
public:
    explicit SettingsAccess(SettingsService* service) : service_(service) {}
    SettingsService* service() const { return service_; }
    void setService(SettingsService* service) { service_ = service; }

private:
    SettingsService* service_;
};

// The World's settings, or null when the program gave it none.
inline SettingsService* settingsService(const World& world) {
    auto* access = world.system<SettingsAccess>();
    return access ? access->service() : nullptr;
}

} // namespace siren
