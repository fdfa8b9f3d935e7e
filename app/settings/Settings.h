#pragma once
// The player's settings file, $XDG_CONFIG_HOME/siren-city/settings.json:
//   { "audio":   { "master": 1, "music": 0.8, "effects": 1 },            each 0..1
//     "display": { "fullscreen": false, "width": 1280, "height": 720, "vsync": true,
//                  "renderScale": "auto",          "auto", or a fixed 0.5..1 of the window's pixels
//                  "api": "gl",                    "gl" (OpenGL 3.3 core) or "gles" (OpenGL ES 3.0)
//                  "safeInset": 0 },               pixels kept clear at the left and right edges (a
//                                                  phone's cut-out); left out: the display's own
//     "controls": { "onScreen": "auto" },              "auto", "always" or "never" (see OnScreenControls)
//     "accessibility": { "colourVision": "off",        "off", "deuteranopia", "protanopia", "tritanopia"
//                        "textSize": 1, "uiScale": 1,  each 1, 1.25 or 1.5
//                        "reduceFlashing": false, "reduceCameraMotion": false, "captions": false,
//                        "siren": "toggle", "handbrake": "hold" },   "hold" or "toggle"
//     "input":   { "deadZone": 0.2,
//                  "actions": { "throttle": ["W", "Up"], "siren": ["H", "pad:y"], ... },
//                  "axes":    { "steer": ["pad:leftx"], "throttle": ["pad:righttrigger"], ... } } }
// Anything left out keeps its default. A bad value is reported in one log line naming the file
// and the field, and that setting keeps its default; the file itself is never touched on load.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/input/InputBindings.h"
#include "engine/platform/Accessibility.h"

namespace siren {

struct AudioSettings {
    float master = 1.0f;
    float music = 0.8f;
    float effects = 1.0f;
};

struct DisplaySettings {
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    bool vsync = true;
    // The 3D view's share of the window's resolution; automatic lowers it while frames are slow.
    bool autoRenderScale = true;
    float renderScale = 1.0f;
    bool gles = false; // OpenGL ES 3.0 instead of desktop OpenGL 3.3
    std::optional<int> safeInset; // pixels at the left and right edges; none: the display profile's
};

struct ControlsSettings {
    OnScreenControls onScreen = OnScreenControls::Auto;
};

struct Settings {
    AudioSettings audio;
    DisplaySettings display;
    InputBindings input;
    ControlsSettings controls;
    AccessibilitySettings accessibility;
};

struct SettingsReadResult {
    Settings settings;
    bool found = false;                // the file existed
    std::vector<std::string> problems; // "field 'audio.master': expected a number from 0 to 1"
};

// The settings file in the config folder (`configDirOverride` as resolveConfigDir takes it).
std::filesystem::path settingsFilePath(const std::optional<std::string>& configDirOverride = std::nullopt);

// Parses settings text; problems name the field. Defaults stand for every field with a problem.
SettingsReadResult parseSettings(const std::string& text);
// Reads the file; a missing file is no problem. Logs one line when there were problems.
SettingsReadResult readSettings(const std::filesystem::path& file);
std::string settingsToJson(const Settings& settings);
// Temporary file, fsync, rename over the old one, fsync of the folder (created when missing).
// False with one log line when it could not be written; the old file is then left as it was.
bool writeSettings(const std::filesystem::path& file, const Settings& settings);

} // namespace siren
