#pragma once
// Desktop devices -> the engine's InputState: keyboard, mouse, the fingers of a touch screen and SDL
// game controllers, through remappable bindings. Feed it every SDL event; read state() once a frame,
// then call nextFrame(). The mouse is the InputState's pointer; each finger is one of its touches
// (SDL's mouse events made up from touches, and its touches made up from the mouse, are left out,
// so a finger never counts twice).
//
// Controllers: SDL's built-in mappings cover the common pads. Debian ships no copy of the
// community controller database, so none is loaded by default; a player (or a package) can drop a
// gamecontrollerdb.txt into the config folder or assets/config/ and it is read at start-up.
// SDL itself also reads the file named by SDL_GAMECONTROLLERCONFIG_FILE.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/input/InputBindings.h"
#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"

union SDL_Event;
struct _SDL_GameController;

namespace siren {

// Window pixels -> reference UI units: ui = (pixel - offset) * scale. Fingers come in fractions of
// the window, so the transform also knows the window's size in pixels.
struct PointerTransform {
    float scaleX = 1, scaleY = 1;
    float offsetX = 0, offsetY = 0;
    float windowWidth = Canvas::kReferenceWidth, windowHeight = Canvas::kReferenceHeight;
    // The window's canvas (Canvas::scaleForWindow: one scale for both axes), at the player's UI scale.
    static PointerTransform forWindow(int windowWidth, int windowHeight, float uiScale = 1);
    Vec2 apply(float x, float y) const { return {(x - offsetX) * scaleX, (y - offsetY) * scaleY}; }
};

class InputMapper {
public:
    InputMapper();
    ~InputMapper();
    InputMapper(const InputMapper&) = delete;
    InputMapper& operator=(const InputMapper&) = delete;

    // Names SDL does not know are skipped (the settings loader has already reported them).
    void setBindings(const InputBindings& bindings);
    const InputBindings& bindings() const { return bindings_; }
    void setPointerTransform(const PointerTransform& t) { pointerTransform_ = t; }

    // Where a controller database may be: the config folder, then the assets' config folder.
    static std::vector<std::filesystem::path> controllerDatabaseCandidates(const std::filesystem::path& configDir,
                                                                           const std::filesystem::path& assetRoot);
    // Adds the mappings of the first candidate that exists; one log line either way. Returns the
    // number of mappings added (0 when there was none or it could not be read).
    int loadControllerDatabase(const std::vector<std::filesystem::path>& candidates);

    // True when the event was device input this mapper used.
    bool handleEvent(const SDL_Event& event);
    InputState state() const;
    // After state(): fingers lifted before it are forgotten.
    void nextFrame();
    // Everything let go (focus lost: the key-up events will never come).
    void releaseAll();
    int controllerCount() const { return int(pads_.size()); }

    // The next key or controller button pressed goes to `handler` (its input name) and does not
    // act. One capture at a time; a new one replaces the old.
    using CaptureHandler = std::function<void(const std::string& input)>;
    void beginCapture(CaptureHandler handler) { capture_ = std::move(handler); }
    void cancelCapture() { capture_ = nullptr; }
    bool capturing() const { return capture_ != nullptr; }

private:
    struct Pad {
        _SDL_GameController* controller = nullptr; // null for a pad known only from events (tests)
        int id = -1;                                // SDL_JoystickID
        std::vector<bool> buttons;
        std::vector<float> axes; // -1..1; triggers 0..1
    };
    Pad* pad(int id);
    Pad& padOrAdd(int id);
    void addController(int deviceIndex);
    void removeController(int id);
    bool held(const ParsedInput& in) const;
    float axisValue(const ParsedInput& in, bool signedAxis) const;
    bool offerCapture(const std::string& name);

    InputBindings bindings_;
    std::array<std::vector<ParsedInput>, size_t(Action::Count)> actionInputs_;
    std::array<std::vector<ParsedInput>, size_t(Axis::Count)> axisInputs_;
    std::vector<bool> keys_;
    // A key pressed and released between two state() reads (a tap shorter than a frame) is down
    // in the next read all the same. Both count state() reads; -1: none.
    std::vector<int64_t> pressedAtRead_;  // the reads made when the key went down
    std::vector<int64_t> tappedForRead_;  // the read that is to see the tap
    mutable int64_t stateReads_ = 0;
    std::vector<Pad> pads_;
    PointerTransform pointerTransform_;
    Vec2 pointer_{0};
    bool pointerDown_ = false;
    std::vector<TouchPoint> touches_; // in the order the fingers came down
    CaptureHandler capture_;
};

} // namespace siren
