/*
 * Runs the game's window: starts SDL video, creates the GL context, the renderer and Dear ImGui,
 * then feeds input to the UI and draws the World with its UI on top. open() builds these layers in
 * order, each needing the one before, and close() takes them down in reverse. Input calls lay the
 * UI out afresh into layoutCache_ and hand it to ui_, whose focused, held and hovered state the
 * next drawFrame() shows. drawFrame() only fills the back buffer, so readFrame() has to come
 * before present(). With an automatic render scale it also times some frames and reports their
 * cost to scale_.
 */
#include "app/desktop/DesktopWindow.h"

#include "app/ads/AdOverlayView.h"
#include "game/ads/AdServices.h"
#include "packages/adsdk/HouseAdNetwork.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <backends/imgui_impl_sdl.h>
#include <cstdlib>
#include <imgui.h>

#include "app/desktop/AppIcon.h"
#include "app/render/Screenshot.h"
#include "app/ui/UiDrawer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Accessibility.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ModalPanel.h"

namespace siren {

namespace {

std::string noDisplayAdvice() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    std::string s;
    // An empty variable counts as unset. The text starts with a space because callers append it to
    // a finished sentence.
    if ((!x || !*x) && (!w || !*w)) s = " No display was found (DISPLAY and WAYLAND_DISPLAY are not set).";
    return s + " To play without a window use --headless; to render without a display run under "
               "'xvfb-run -a siren-city' or with SDL_VIDEODRIVER=offscreen.";
}

void* glProc(const char* name) { return SDL_GL_GetProcAddress(name); }

} // namespace

DesktopWindow::DesktopWindow() = default;
// The body runs before the members are destroyed, so the renderer and the view release their GL
// objects while the context still exists.
DesktopWindow::~DesktopWindow() { close(); }

bool DesktopWindow::open(const WindowOptions& o, std::string& error) {
    // A second call keeps the existing window and ignores the new options.
    if (window_) return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("cannot open a window: SDL video could not start (") + SDL_GetError() + ")." +
                    noDisplayAdvice();
            return false;
        }
        // Remembered so that close() stops only what was started here; video that was already
        // running is left to its owner.
        ownsVideo_ = true;
    }
    // Without a display SDL may fall back to a driver that shows nothing (offscreen): that is only
    // right when asked for by name (tests, SDL_VIDEODRIVER=offscreen).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    std::string drv = driver ? driver : "";
    if ((drv == "offscreen" || drv == "dummy" || drv == "evdev") && (!asked || !*asked)) {
        error = "cannot open a window: no display to show it on (SDL found only its '" + drv + "' driver)." +
                noDisplayAdvice();
        // No window exists yet, so stopping the video started above is all there is to undo.
        if (ownsVideo_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            ownsVideo_ = false;
        }
        return false;
    }
    // A phone always means OpenGL ES, even when `gles` was not asked for.
    gles_ = o.gles || o.phone;
    phone_ = o.phone;
    // The GL attributes have to be set before the window is created, because SDL picks the
    // window's pixel format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles_ ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles_ ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const bool fullscreen = o.fullscreen && !o.phone;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int width = o.width, height = o.height;
    if (o.phone) {
        // The phone's shape, as large as the display (or the size asked for) holds.
        SDL_Rect usable{0, 0, 0, 0};
        // Without usable bounds from SDL the size asked for is the limit. For 1280 x 720 the width
        // decides (1280 / 2340 = 0.547 against 720 / 1080 = 0.667), giving a window of about 1280
        // x 590.
        if (o.fitWithinSize || SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, o.width, o.height};
        DisplayProfile::phoneWindowSize(usable.w, usable.h, width, height);
    }
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError() + "." + noDisplayAdvice();
        // From here on close() does the cleaning up: it skips the layers not yet built and stops
        // SDL video if it was started here.
        close();
        return false;
    }
    fullscreen_ = fullscreen;
    std::vector<unsigned char> icon = drawAppIcon(64);
    // The surface borrows the pixels of `icon`, so the vector has to outlive it. SDL keeps its own
    // copy for the window, and the surface can go at once.
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), 64, 64, 32, 64 * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window_, s);
        SDL_FreeSurface(s);
    }
    // The minimum never exceeds the size just created, so a window opened at 200 x 100 is not
    // forced to grow.
    SDL_SetWindowMinimumSize(window_, std::min(width, 320), std::min(height, 180));
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string(gles_ ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " is not available: " + SDL_GetError() +
                ". Install Mesa's drivers (package libgl1-mesa-dri) or play with --headless.";
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The swap interval belongs to the current context, hence after SDL_GL_MakeCurrent. A refusal
    // does not stop the opening; vsync() then reports false.
    setVsync(o.vsync);
    const ShaderDialect dialect = gles_ ? ShaderDialect::Es300 : ShaderDialect::Desktop330;
    if (!renderer_.init(glProc, dialect, o.assetRoot, error)) {
        error = "the renderer cannot start: " + error + ". Play with --headless instead.";
        close();
        return false;
    }
    const char* glRenderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
    const char* glVersion = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
    // Has to be known before setAutoRenderScale() below, which chooses its starting scale by it.
    softwareRenderer_ = isSoftwareRenderer(glRenderer ? glRenderer : "");
    Log::info(std::string("display: ") + (glVersion ? glVersion : "?") + " on " + (glRenderer ? glRenderer : "?") +
              (phone_ ? ", as a phone" : ""));
    if (o.autoRenderScale) setAutoRenderScale();
    else scale_.setFixed(o.renderScale);
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no imgui.ini in whatever folder the game was started from
    io.LogFilename = nullptr;
    font_ = loadUiFont();
    ImGui_ImplSDL2_InitForOpenGL(window_, context_);
    // Set before the UI renderer starts, so that close() also takes down the ImGui context and its
    // SDL backend if that start fails.
    imguiReady_ = true;
    if (!imguiRenderer_.init(dialect, error)) {
        close();
        return false;
    }
    return true;
}

// Each layer is checked and its marker cleared, so this works after a partly finished open() and
// does nothing when called again.
void DesktopWindow::close() {
    if (imguiReady_) {
        // The UI renderer goes first, while both the ImGui context and the GL context are still
        // there.
        imguiRenderer_.shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        imguiReady_ = false;
        font_ = nullptr;
    }
    if (context_) {
        // GL objects have to be released before their context is deleted.
        view_.release();
        renderer_.shutdown();
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (ownsVideo_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        ownsVideo_ = false;
    }
}

void DesktopWindow::processEvent(const SDL_Event& e) {
    if (imguiReady_) ImGui_ImplSDL2_ProcessEvent(&e);
}

// Laid out in window coordinates, which on a high-density display can be fewer than the drawable's
// pixels that drawFrame() renders to.
ScreenLayout DesktopWindow::layout(World& world) const {
    ScreenLayout screen = layoutScreen(world, float(windowWidth()), float(windowHeight()), sizes_);
    if (!drivingControlsShown_) withoutDrivingControls(screen.elements);
    return screen;
}

// Pointer and focus handling both start here, so they act on the elements and window size of this
// moment, not on those of the last drawn frame.
void DesktopWindow::layoutForInput(World& world) {
    world.makeCurrent();
    layoutCache_ = layout(world);
}

void DesktopWindow::uiPointers(World& world, const std::vector<PointerSample>& pointers) {
    layoutForInput(world);
    // The pointers come in units of the canvas at 100 %; the layout may be at a larger UI scale.
    const float toLayout =
        Canvas::scaleForWindow(float(windowWidth()), float(windowHeight())) / layoutCache_.transform.scale;
    std::vector<PointerSample> scaled = pointers;
    // If the 100 % canvas has scale 1 and the layout 1.25, toLayout is 0.8 and a pointer at 500
    // lands at 400. Without this, clicks would miss their buttons at any other UI scale.
    for (PointerSample& p : scaled) p.position *= toLayout;
    ui_.pointers(layoutCache_.elements, scaled, minTouch(layoutCache_.transform));
}

// Millimetres times pixels per millimetre gives window pixels, and dividing by the scale gives
// canvas units. At a desktop's 3.78 pixels per millimetre, 10 mm are 37.8 pixels, or 18.9 units at
// scale 2.
float DesktopWindow::minTouch(const UiTransform& t) const {
    return kMinTouchMillimetres * displayProfile().pixelsPerMillimetre / t.scale;
}

// The phone's density depends on the window's present width, so it is worked out on each call and
// follows a resize.
DisplayProfile DesktopWindow::displayProfile() const {
    return phone_ ? DisplayProfile::phoneIn(windowWidth()) : DisplayProfile::desktop();
}

void DesktopWindow::moveFocus(World& world, FocusMove move) {
    layoutForInput(world);
    ui_.moveFocus(layoutCache_.elements, move);
}

bool DesktopWindow::activateFocus(World& world) {
    layoutForInput(world);
    return ui_.activateFocused(layoutCache_.elements);
}

bool DesktopWindow::modalPanelOpen(World& world) {
    world.makeCurrent();
    return !openModalPanels(world).empty();
}

// Gives 0 while no window is open; DisplayProfile::phoneIn() takes that as the phone's full size.
int DesktopWindow::windowWidth() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int DesktopWindow::windowHeight() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return h;
}

void DesktopWindow::drawUi(const ScreenLayout& screen, ColourVision vision) {
    // The SDL backend passes the window size and elapsed time to ImGui, so it has to run before
    // ImGui::NewFrame().
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    UiDrawState state{ui_.focused(), ui_.held(), ui_.hovered(), vision};
    // The qualifier is needed: inside the class a plain drawUi would find this method and not the
    // free function.
    siren::drawUi(*ImGui::GetBackgroundDrawList(), font_, screen.elements, screen.transform, state);
    // The ad network's banner, MREC and full-screen ads lie over everything.
    if (HouseAdNetwork* ads = AdServices::network()) drawAds(*ads, io.DisplaySize.x, io.DisplaySize.y);
    ImGui::Render();
    imguiRenderer_.render(ImGui::GetDrawData());
}

void DesktopWindow::drawFrame(World& world, bool fresh) {
    if (!window_) return;
    using StageClock = std::chrono::steady_clock;
    auto ms = [](StageClock::time_point a, StageClock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    world.makeCurrent();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    const ScreenLayout screen = layout(world);
    const ColourVision vision = accessibility(world).colourVision;
    // Cleared first, so a frame whose UI covers the screen reports 0 ms for the 3D view and not
    // the previous frame's figure.
    cost_ = {};
    // Nothing of the 3D view would be seen, so it is neither drawn nor timed for the automatic
    // scale.
    if (uiCoversScreen(screen.elements, screen.transform.canvas)) {
        view_.drop();
        renderer_.clear(w, h);
        auto t = StageClock::now();
        drawUi(screen, vision);
        cost_.uiMs = ms(t, StageClock::now());
        return;
    }
    auto start = StageClock::now();
    // The automatic scale judges whole frames now and then, waited for to the last pixel (timing
    // every frame would mean waiting for each one and lose the overlap the pipelined view is there
    // for): densely at first and after each change, rarely once the scale has held for a while.
    int every = settledSamples_ < 2 * kCostSamples ? kCostSampleEvery / 12 : kCostSampleEvery;
    // The counter moves only while the scale is automatic, because the && stops before it
    // otherwise.
    bool measure = scale_.automatic() && ++framesSinceCostSample_ >= every;
    if (measure) framesSinceCostSample_ = 0;
    float scale = scale_.scale();
    // Rounded to the nearest pixel and kept at 1 or more: 1920 x 1080 at 0.75 becomes 1440 x 810.
    int sw = std::max(1, int(float(w) * scale + 0.5f)), sh = std::max(1, int(float(h) * scale + 0.5f));
    // The full-size path is taken when the scale saves no pixels, and also when show() returns
    // false.
    bool reduced = scale < 1.0f && (sw < w || sh < h) && view_.show(renderer_, world, sw, sh, w, h, fresh);
    if (reduced) {
        // The UI is drawn at full resolution over the stretched view, so the viewport has to span
        // the whole drawable.
        gl.Viewport(0, 0, w, h);
    } else {
        view_.drop();
        renderer_.render(world, w, h);
    }
    auto uiStart = StageClock::now();
    drawUi(screen, vision);
    auto uiEnd = StageClock::now();
    // A timed frame includes the next view: that is the drawing work one frame carries.
    if (reduced) view_.prepare(renderer_, world, sw, sh);
    cost_.uiMs = ms(uiStart, uiEnd);
    // The view's work lies on both sides of the UI: 4 ms before it and 3 ms after make 7. Taken
    // before gl.Finish(), so the wait for the GPU is not counted.
    cost_.viewMs = ms(start, uiStart) + ms(uiEnd, StageClock::now());
    if (measure) {
        gl.Finish(); // the cost seen is the drawing's, not a vsync wait in the swap
        float before = scale_.scale();
        scale_.frameCost(ms(start, StageClock::now()));
        // frameCost() may move the scale. Any change puts the count back to 0, which returns to
        // the denser sampling until the new scale has held.
        settledSamples_ = scale_.scale() == before ? settledSamples_ + 1 : 0;
    }
}

bool isSoftwareRenderer(const std::string& glRenderer) {
    // Looks for the name anywhere in the string, since drivers add versions and other details
    // around it. An empty string matches none and counts as hardware.
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (glRenderer.find(name) != std::string::npos) return true;
    return false;
}

void DesktopWindow::setAutoRenderScale() {
    // A software rasterizer ends at the smallest scale on any usual window: start there rather
    // than climb down from the full size through seconds of slow frames.
    if (softwareRenderer_ && !scale_.automatic()) scale_.setFixed(RenderScaleController::kMinScale);
    scale_.setAutomatic();
    settledSamples_ = 0;
}

void DesktopWindow::present() {
    if (window_) SDL_GL_SwapWindow(window_);
}

bool DesktopWindow::readFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!window_) return false;
    // The size in pixels, not in window coordinates, to match what drawFrame() rendered.
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return renderer_.readPixels(width, height, rgba);
}

bool DesktopWindow::saveScreenshot(World& world, const std::filesystem::path& file, std::string& error) {
    if (!window_) {
        error = "not available: screenshot needs rendering";
        return false;
    }
    // Asks for a fresh view, since a reduced one would otherwise show the World as it was at the
    // end of the previous frame.
    drawFrame(world, true);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readFrame(rgba, w, h)) {
        error = file.string() + ": the frame could not be read back";
        return false;
    }
    return writePng(file, w, h, rgba, error);
}

void DesktopWindow::setFullscreen(bool on) {
    if (!window_ || on == fullscreen_ || phone_) return; // the phone's window keeps its shape
    // fullscreen_ changes only once SDL has agreed, so toggleFullscreen() keeps working from the
    // real state after a refusal.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    else Log::warning(std::string("fullscreen could not be changed: ") + SDL_GetError());
}

void DesktopWindow::applyOrientation(ScreenOrientation o) {
    if (!window_ || fullscreen_) return;
    int w = windowWidth(), h = windowHeight();
    bool wantLandscape = o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
    bool wantPortrait = o == ScreenOrientation::Portrait;
    // Swaps the sides: 720 x 1280 becomes 1280 x 720 for a landscape request. A square window or
    // one already the right way round stays as it is.
    if ((wantLandscape && h > w) || (wantPortrait && w > h)) SDL_SetWindowSize(window_, h, w);
}

bool DesktopWindow::setVsync(bool on) {
    // Adaptive vsync first when asked for it; some drivers refuse either.
    bool ok = on ? (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0) : SDL_GL_SetSwapInterval(0) == 0;
    vsync_ = on && ok;
    return ok;
}

int DesktopWindow::refreshRate() const {
    if (!window_) return 0;
    SDL_DisplayMode mode;
    // Asks for the display the window is on now, so the answer can change when the window is moved
    // to another monitor.
    int index = SDL_GetWindowDisplayIndex(window_);
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) return 0;
    return mode.refresh_rate;
}

} // namespace siren
