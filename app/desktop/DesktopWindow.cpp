#include "app/desktop/DesktopWindow.h"

#include "app/ads/AdOverlayView.h"
#include "game/ads/AdServices.h"
#include "packages/adsdk/HouseAdNetwork.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <cstdlib>
#include <imgui.h>

#include "app/desktop/AppIcon.h"
#include "app/render/Screenshot.h"
#include "app/ui/UiDrawer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ModalPanel.h"

namespace siren {

namespace {

std::string noDisplayAdvice() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    std::string s;
    if ((!x || !*x) && (!w || !*w)) s = " No display was found (DISPLAY and WAYLAND_DISPLAY are not set).";
    return s + " To play without a window use --headless; to render without a display run under "
               "'xvfb-run -a siren-city' or with SDL_VIDEODRIVER=offscreen.";
}

void* glProc(const char* name) { return SDL_GL_GetProcAddress(name); }

} // namespace

DesktopWindow::DesktopWindow() = default;
DesktopWindow::~DesktopWindow() { close(); }

bool DesktopWindow::open(const WindowOptions& o, std::string& error) {
    if (window_) return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("cannot open a window: SDL video could not start (") + SDL_GetError() + ")." +
                    noDisplayAdvice();
            return false;
        }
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
        if (ownsVideo_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            ownsVideo_ = false;
        }
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError() + "." + noDisplayAdvice();
        close();
        return false;
    }
    fullscreen_ = o.fullscreen;
    std::vector<unsigned char> icon = drawAppIcon(64);
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), 64, 64, 32, 64 * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window_, s);
        SDL_FreeSurface(s);
    }
    SDL_SetWindowMinimumSize(window_, std::min(o.width, 320), std::min(o.height, 180));
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("OpenGL 3.3 core is not available: ") + SDL_GetError() +
                ". Install Mesa's drivers (package libgl1-mesa-dri) or play with --headless.";
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    setVsync(o.vsync);
    if (!renderer_.init(glProc, ShaderDialect::Desktop330, o.assetRoot, error)) {
        error = "the renderer cannot start: " + error + ". Play with --headless instead.";
        close();
        return false;
    }
    const char* glRenderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
    softwareRenderer_ = isSoftwareRenderer(glRenderer ? glRenderer : "");
    if (o.autoRenderScale) setAutoRenderScale();
    else scale_.setFixed(o.renderScale);
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no imgui.ini in whatever folder the game was started from
    io.LogFilename = nullptr;
    font_ = loadUiFont();
    ImGui_ImplSDL2_InitForOpenGL(window_, context_);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    imguiReady_ = true;
    return true;
}

void DesktopWindow::close() {
    if (imguiReady_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        imguiReady_ = false;
        font_ = nullptr;
    }
    if (context_) {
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

Vec2 DesktopWindow::canvasSize() const {
    return Canvas::sizeForWindow(float(windowWidth()), float(windowHeight()));
}

std::vector<UiElement> DesktopWindow::layout(World& world) const {
    std::vector<UiElement> elements = layoutUi(world, canvasSize());
    if (!drivingControlsShown_) withoutDrivingControls(elements);
    return elements;
}

void DesktopWindow::uiPointer(World& world, Vec2 pointer, bool down) {
    world.makeCurrent();
    layoutCache_ = layout(world);
    ui_.pointer(layoutCache_, pointer, down);
}

void DesktopWindow::moveFocus(World& world, FocusMove move) {
    world.makeCurrent();
    layoutCache_ = layout(world);
    ui_.moveFocus(layoutCache_, move);
}

bool DesktopWindow::activateFocus(World& world) {
    world.makeCurrent();
    layoutCache_ = layout(world);
    return ui_.activateFocused(layoutCache_);
}

bool DesktopWindow::modalPanelOpen(World& world) {
    world.makeCurrent();
    return !openModalPanels(world).empty();
}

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

void DesktopWindow::drawUi(const std::vector<UiElement>& elements) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    UiDrawState state{ui_.focused(), ui_.held(), ui_.hovered()};
    siren::drawUi(*ImGui::GetBackgroundDrawList(), font_, elements, UiTransform::forWindow(io.DisplaySize.x, io.DisplaySize.y),
                  state);
    // The ad network's banner, MREC and full-screen ads lie over everything.
    if (HouseAdNetwork* ads = AdServices::network()) drawAds(*ads, io.DisplaySize.x, io.DisplaySize.y);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DesktopWindow::drawFrame(World& world, bool fresh) {
    if (!window_) return;
    using StageClock = std::chrono::steady_clock;
    auto ms = [](StageClock::time_point a, StageClock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    world.makeCurrent();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    const Vec2 canvas = canvasSize();
    std::vector<UiElement> elements = layout(world);
    cost_ = {};
    if (uiCoversScreen(elements, canvas)) {
        view_.drop();
        renderer_.clear(w, h);
        auto t = StageClock::now();
        drawUi(elements);
        cost_.uiMs = ms(t, StageClock::now());
        return;
    }
    auto start = StageClock::now();
    // The automatic scale judges whole frames now and then, waited for to the last pixel (timing
    // every frame would mean waiting for each one and lose the overlap the pipelined view is there
    // for): densely at first and after each change, rarely once the scale has held for a while.
    int every = settledSamples_ < 2 * kCostSamples ? kCostSampleEvery / 12 : kCostSampleEvery;
    bool measure = scale_.automatic() && ++framesSinceCostSample_ >= every;
    if (measure) framesSinceCostSample_ = 0;
    float scale = scale_.scale();
    int sw = std::max(1, int(float(w) * scale + 0.5f)), sh = std::max(1, int(float(h) * scale + 0.5f));
    bool reduced = scale < 1.0f && (sw < w || sh < h) && view_.show(renderer_, world, sw, sh, w, h, fresh);
    if (reduced) {
        gl.Viewport(0, 0, w, h);
    } else {
        view_.drop();
        renderer_.render(world, w, h);
    }
    auto uiStart = StageClock::now();
    drawUi(elements);
    auto uiEnd = StageClock::now();
    // A timed frame includes the next view: that is the drawing work one frame carries.
    if (reduced) view_.prepare(renderer_, world, sw, sh);
    cost_.uiMs = ms(uiStart, uiEnd);
    cost_.viewMs = ms(start, uiStart) + ms(uiEnd, StageClock::now());
    if (measure) {
        gl.Finish(); // the cost seen is the drawing's, not a vsync wait in the swap
        float before = scale_.scale();
        scale_.frameCost(ms(start, StageClock::now()));
        settledSamples_ = scale_.scale() == before ? settledSamples_ + 1 : 0;
    }
}

bool isSoftwareRenderer(const std::string& glRenderer) {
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
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return renderer_.readPixels(width, height, rgba);
}

bool DesktopWindow::saveScreenshot(World& world, const std::filesystem::path& file, std::string& error) {
    if (!window_) {
        error = "not available: screenshot needs rendering";
        return false;
    }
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
    if (!window_ || on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    else Log::warning(std::string("fullscreen could not be changed: ") + SDL_GetError());
}

void DesktopWindow::applyOrientation(ScreenOrientation o) {
    if (!window_ || fullscreen_) return;
    int w = windowWidth(), h = windowHeight();
    bool wantLandscape = o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
    bool wantPortrait = o == ScreenOrientation::Portrait;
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
    int index = SDL_GetWindowDisplayIndex(window_);
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) return 0;
    return mode.refresh_rate;
}

} // namespace siren
