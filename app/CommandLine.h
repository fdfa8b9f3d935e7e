#pragma once
// The program's command line, GNU style: --flag VALUE or --flag=VALUE.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace siren {

struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool render = false; // a script drawn in a window (the default for a script is headless)
    bool benchmark = false;
    bool fullscreen = false;
    bool vsync = true;
    bool verbose = false; // debug lines of the log on stderr too
    bool gles = false;    // an OpenGL ES 3.0 context (as a phone has) instead of desktop OpenGL
    bool phone = false;   // a phone-shaped window: touch controls, OpenGL ES, the phone's density
    std::optional<std::string> script;
    std::optional<std::string> dataDir;
    std::optional<std::string> assets;
    std::optional<std::string> scene; // first scene instead of the game's own
    std::optional<std::string> audioOut; // a script's (or a replay's) sound mixed into this WAV file
    std::optional<std::string> replay;   // a recorded run to play back
    std::optional<uint64_t> seed;
    int width = 1280;
    int height = 720;
    bool sizeGiven = false; // --size: with --phone, the area the phone's window fits in
    // The 3D view's share of the window's pixels (0.5..1); unset: the settings' choice (the
    // benchmark: automatic). `autoRenderScale` when "auto" was asked for.
    std::optional<float> renderScale;
    bool autoRenderScale = false;
};

struct CommandLineResult {
    CommandLine options;
    std::string error; // empty when the line was understood
};

CommandLineResult parseCommandLine(const std::vector<std::string>& args);
std::string usageText(const std::string& program);
std::string versionText();

} // namespace siren
