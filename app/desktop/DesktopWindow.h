#pragma once
// The desktop's window: SDL2 window with an OpenGL 3.3 core context (or OpenGL ES 3.0, as on a
// phone), the 3D renderer, Dear ImGui for the UI (drawn by our own ImGuiGlRenderer on either) and
// the UI's pointer/focus handling. Works on a display, under Xvfb and with SDL's offscreen driver
// (no display at all), so screenshots can be taken anywhere GL runs. As a phone (WindowOptions::
// phone) it takes the phone's shape and density (DisplayProfile).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/DisplayProfile.h"
#include "app/render/PipelinedView.h"
#include "app/render/RenderScaleController.h"
#include "app/render/Renderer.h"
#include "app/ui/ImGuiGlRenderer.h"
#include "app/ui/UiInteraction.h"
#include "engine/platform/Accessibility.h"
#include "engine/platform/Platform.h"

struct SDL_Window;
struct ImFont;
union SDL_Event;

namespace siren {

class World;

struct WindowOptions {
    int width = 1280, height = 720; // window size in screen coordinates
    bool fullscreen = false;        // borderless, at the desktop's size
    bool vsync = true;
    std::string title = "Siren City";
    std::filesystem::path assetRoot = "assets";
    // The 3D view's share of the window's resolution (0.5..1), or automatic. Pixel tests keep 1.
    float renderScale = 1.0f;
    bool autoRenderScale = false;
    bool gles = false;  // an OpenGL ES 3.0 context
    // A phone's screen: its shape as large as fits in the display's usable area (or in width x
    // height when `fitWithinSize`), its density and cut-out; fullscreen is ignored.
    bool phone = false;
    bool fitWithinSize = false;
};

// True for the GL_RENDERER names of the CPU rasterizers (llvmpipe and the like).
bool isSoftwareRenderer(const std::string& glRenderer);

class DesktopWindow {
public:
    DesktopWindow();
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // False with `error` saying what is missing (display, OpenGL) and how to run without it.
    bool open(const WindowOptions& options, std::string& error);
    void close();
    bool isOpen() const { return window_ != nullptr; }

    // Every SDL event goes through here first (ImGui's backend sees it).
    void processEvent(const SDL_Event& event);
    // The UI's share of this frame's input, before the World steps: the mouse and the fingers, in
    // reference units (none while something else has the pointer: they let go without a click).
    void uiPointers(World& world, const std::vector<PointerSample>& pointers);
    // The screen as the layout needs to know it (density, cut-outs): a desktop monitor's, or the
    // phone's at the window's present size.
    DisplayProfile displayProfile() const;
    bool phone() const { return phone_; }
    bool gles() const { return gles_; }
    // The player's text size and UI scale and the pixels kept clear at the sides (a cut-out).
    void setUiSizes(const UiSizes& sizes) { sizes_ = sizes; }
    // The player's sizes from their settings; the sides kept clear as the display profile says
    // unless `safeInsetPixels` (the settings file's) says otherwise.
    void setPlayerSizes(const AccessibilitySettings& a, std::optional<float> safeInsetPixels = std::nullopt) {
        sizes_ = UiSizes{a.textScale, a.uiScale, safeInsetPixels.value_or(displayProfile().safeInsetPixels)};
    }
    const UiSizes& uiSizes() const { return sizes_; }
    void moveFocus(World& world, FocusMove move);
    // Clicks the button with keyboard focus; false when none has it.
    bool activateFocus(World& world);
    bool hasFocusedButton() const { return ui_.focused() != nullptr; }
    Button* focusedButton() const { return ui_.focused(); }
    // A ModalPanel is open: Space then confirms it as Enter does.
    bool modalPanelOpen(World& world);
    // A new scene: pointer and focus state refer to objects that are gone.
    void resetUi() { ui_.reset(); }
    // Whether the on-screen driving controls are drawn and take the pointer (DrivingControlsVisibility).
    void setDrivingControlsShown(bool shown) { drivingControlsShown_ = shown; }

    // Draws the World and its UI into the back buffer; present() shows it. A reduced-size 3D view
    // is the one drawn at the end of the previous frame (see PipelinedView) unless `fresh`.
    void drawFrame(World& world, bool fresh = false);
    void present();
    // Draws a fresh frame and writes it as PNG. False with `error` naming the file.
    bool saveScreenshot(World& world, const std::filesystem::path& file, std::string& error);
    // The pixels of the frame last drawn (before present), RGBA from the top.
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height);

    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    // A landscape request turns a portrait window round (and the other way); others are ignored.
    void applyOrientation(ScreenOrientation o);
    bool setVsync(bool on);
    bool vsync() const { return vsync_; }
    // The display's refresh rate, 0 when unknown.
    int refreshRate() const;

    int windowWidth() const;
    int windowHeight() const;
    SDL_Window* sdlWindow() const { return window_; }
    // The 3D view is drawn at this fraction of the window's size and stretched up; the UI is not.
    void setRenderScale(float scale) { scale_.setFixed(scale); }
    void setAutoRenderScale();
    const RenderScaleController& renderScale() const { return scale_; }
    // What the last drawFrame spent on the main thread: the 3D view (drawing, and showing the
    // reduced view) and the UI, in milliseconds.
    struct FrameCost {
        double viewMs = 0, uiMs = 0;
    };
    const FrameCost& lastFrameCost() const { return cost_; }
    Renderer& renderer() { return renderer_; }

private:
    void drawUi(const ScreenLayout& screen, ColourVision vision);
    // The UI as the player gets it this frame (the driving controls left out while hidden).
    ScreenLayout layout(World& world) const;
    // Lays out the UI for the pointer and the focus (layoutCache_).
    void layoutForInput(World& world);
    // The least touch target, in reference units of the layout's canvas.
    float minTouch(const UiTransform& t) const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool ownsVideo_ = false;
    bool imguiReady_ = false;
    bool fullscreen_ = false;
    bool vsync_ = true;
    ImFont* font_ = nullptr;
    Renderer renderer_;
    PipelinedView view_;
    // Automatic scale: one frame in kCostSampleEvery is timed, kCostSamples of them judged together.
    static constexpr int kCostSampleEvery = 60, kCostSamples = 6;
    int framesSinceCostSample_ = 0;
    int settledSamples_ = 0; // timed frames since the scale last changed
    bool softwareRenderer_ = false;
    RenderScaleController scale_{9.0, kCostSamples};
    UiInteraction ui_;
    bool drivingControlsShown_ = true;
    bool phone_ = false;
    bool gles_ = false;
    ImGuiGlRenderer imguiRenderer_;
    ScreenLayout layoutCache_;
    UiSizes sizes_;
    FrameCost cost_;
};

} // namespace siren
