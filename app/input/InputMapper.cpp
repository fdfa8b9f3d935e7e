/*
 * Keeps the current state of the devices as events arrive and turns it into a snapshot on request.
 * handleEvent writes keys, pads, pointer and touches; state() reads them through the inputs that
 * setBindings parsed, taking actions from held() and axes from axisValue(). A frame needs its
 * events handled first, then state(), then nextFrame(), which drops the lifted fingers that
 * state() has just reported. A waiting capture takes a new key or button press before it reaches
 * the stored state.
 */
#include "app/input/InputMapper.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"

namespace siren {

namespace {
// A trigger or stick counts as a pressed button past half its travel.
constexpr float kAxisAsButton = 0.5f;
} // namespace

PointerTransform PointerTransform::forWindow(int windowWidth, int windowHeight, float uiScale) {
    PointerTransform t;
    // The canvas scale is inverted because apply() multiplies: at a canvas scale of 2, pixel 300
    // becomes UI unit 150. The offsets stay 0.
    t.scaleX = t.scaleY = 1.0f / Canvas::scaleForWindow(float(windowWidth), float(windowHeight), uiScale);
    t.windowWidth = float(windowWidth);
    t.windowHeight = float(windowHeight);
    return t;
}

// The read counter starts at 0 and only rises, so the -1 entries can never match a read. The
// default bindings make the mapper usable before the settings are applied.
InputMapper::InputMapper()
    : keys_(SDL_NUM_SCANCODES, false), pressedAtRead_(SDL_NUM_SCANCODES, -1), tappedForRead_(SDL_NUM_SCANCODES, -1) { setBindings(InputBindings{}); }

InputMapper::~InputMapper() {
    for (auto& p : pads_)
        if (p.controller) SDL_GameControllerClose(p.controller);
}

void InputMapper::setBindings(const InputBindings& bindings) {
    bindings_ = bindings;
    // Keeping the dead zone at 0.95 or less leaves axisValue a divisor (1 - dz) of at least 0.05.
    bindings_.deadZone = std::clamp(bindings_.deadZone, 0.0f, 0.95f);
    for (size_t k = 0; k < actionInputs_.size(); ++k) {
        actionInputs_[k].clear();
        for (auto& name : bindings_.actions[k])
            if (auto in = parseInputName(name)) actionInputs_[k].push_back(*in);
    }
    // An axis accepts pad axes only; a key or button name bound to one is dropped here.
    for (size_t k = 0; k < axisInputs_.size(); ++k) {
        axisInputs_[k].clear();
        for (auto& name : bindings_.axes[k])
            if (auto in = parseInputName(name); in && in->kind == InputKind::PadAxis) axisInputs_[k].push_back(*in);
    }
}

std::vector<std::filesystem::path> InputMapper::controllerDatabaseCandidates(const std::filesystem::path& configDir,
                                                                             const std::filesystem::path& assetRoot) {
    return {configDir / "gamecontrollerdb.txt", assetRoot / "config" / "gamecontrollerdb.txt"};
}

int InputMapper::loadControllerDatabase(const std::vector<std::filesystem::path>& candidates) {
    for (auto& file : candidates) {
        std::error_code ec;
        // With the error code passed in, a path that cannot be examined is skipped instead of
        // throwing.
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        int added = SDL_GameControllerAddMappingsFromFile(file.c_str());
        if (added < 0) {
            Log::warning("controllers: " + file.string() + " could not be read: " + SDL_GetError() +
                         "; using SDL's built-in mappings");
            // A file that exists but cannot be read ends the search; later candidates are not
            // tried.
            return 0;
        }
        Log::info("controllers: " + std::to_string(added) + " mappings from " + file.string());
        return added;
    }
    Log::debug("controllers: no gamecontrollerdb.txt found; using SDL's built-in mappings");
    return 0;
}

InputMapper::Pad* InputMapper::pad(int id) {
    for (auto& p : pads_)
        if (p.id == id) return &p;
    return nullptr;
}

// Adding a pad can move the others in pads_, so a reference or pointer from an earlier call must
// not be kept across this one.
InputMapper::Pad& InputMapper::padOrAdd(int id) {
    if (Pad* p = pad(id)) return *p;
    Pad p;
    p.id = id;
    p.buttons.assign(SDL_CONTROLLER_BUTTON_MAX, false);
    p.axes.assign(SDL_CONTROLLER_AXIS_MAX, 0.0f);
    pads_.push_back(std::move(p));
    return pads_.back();
}

void InputMapper::addController(int deviceIndex) {
    // SDL reports pads present at start-up as added too; never open one twice.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id >= 0 && pad(id) && pad(id)->controller) return;
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        Log::warning(std::string("controllers: cannot open a controller: ") + SDL_GetError());
        return;
    }
    // The id is taken from the opened pad because later button, axis and removal events carry the
    // instance id, not the device index. The pad may already have an entry made by such an event,
    // which then receives the handle.
    id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    Pad& p = padOrAdd(id);
    p.controller = gc;
    const char* name = SDL_GameControllerName(gc);
    Log::info(std::string("controllers: connected ") + (name ? name : "a controller"));
}

void InputMapper::removeController(int id) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
    if (it == pads_.end()) return;
    if (it->controller) SDL_GameControllerClose(it->controller);
    // The pad's held buttons and axes go with its entry, so nothing stays pressed after an unplug.
    pads_.erase(it);
    Log::info("controllers: disconnected a controller");
}

bool InputMapper::offerCapture(const std::string& name) {
    if (!capture_ || name.empty()) return false;
    // The handler is moved out and the capture cleared before the call, so a handler may begin
    // another capture without having it wiped afterwards.
    auto handler = std::move(capture_);
    capture_ = nullptr;
    handler(name);
    return true;
}

bool InputMapper::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int sc = int(e.key.keysym.scancode);
        if (sc <= 0 || sc >= SDL_NUM_SCANCODES) return false;
        if (e.type == SDL_KEYDOWN && !e.key.repeat && offerCapture(keyInputName(sc))) return true;
        const bool pressed = e.type == SDL_KEYDOWN;
        // A tap, traced: pressed after 41 reads stores 41; released with the count still 41 marks
        // the tap for read 41. The next state() finds the match and reports the key down, then
        // counts to 42, so the read after that sees it up. Auto-repeat must not move the stored
        // count.
        if (pressed && !e.key.repeat && !keys_[size_t(sc)]) pressedAtRead_[size_t(sc)] = stateReads_;
        if (!pressed) {
            // Pressed and let go before any state() saw it: down for the next one all the same.
            if (keys_[size_t(sc)] && pressedAtRead_[size_t(sc)] == stateReads_) tappedForRead_[size_t(sc)] = stateReads_;
            pressedAtRead_[size_t(sc)] = -1;
        }
        keys_[size_t(sc)] = pressed;
        return true;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return false; // a finger, seen as one already
        pointer_ = pointerTransform_.apply(float(e.motion.x), float(e.motion.y));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;
        pointer_ = pointerTransform_.apply(float(e.button.x), float(e.button.y));
        pointerDown_ = e.type == SDL_MOUSEBUTTONDOWN;
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false; // the mouse, seen as itself
        const Vec2 at = pointerTransform_.apply(e.tfinger.x * pointerTransform_.windowWidth,
                                                e.tfinger.y * pointerTransform_.windowHeight);
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const TouchPoint& t) { return t.id == int64_t(e.tfinger.fingerId); });
        if (it == touches_.end()) {
            // A finger first seen moving or lifting came down while the window was not looking.
            if (e.type == SDL_FINGERUP || touches_.size() >= InputState::kMaxTouches) return false;
            touches_.push_back(TouchPoint{int64_t(e.tfinger.fingerId), at, true});
            return true;
        }
        it->position = at;
        // A lifted finger stays in the list with `down` false so that the next state() can report
        // the release; until nextFrame() it still counts towards kMaxTouches.
        it->down = e.type != SDL_FINGERUP;
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
        addController(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        removeController(e.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const int b = e.cbutton.button;
        if (b < 0 || b >= SDL_CONTROLLER_BUTTON_MAX) return false;
        if (e.type == SDL_CONTROLLERBUTTONDOWN && offerCapture(padButtonInputName(b))) return true;
        padOrAdd(e.cbutton.which).buttons[size_t(b)] = e.type == SDL_CONTROLLERBUTTONDOWN;
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        const int a = e.caxis.axis;
        if (a < 0 || a >= SDL_CONTROLLER_AXIS_MAX) return false;
        // SDL's range is -32768 to 32767, so the lowest reading would fall just below -1 without
        // the clamp.
        padOrAdd(e.caxis.which).axes[size_t(a)] = std::clamp(float(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
        return true;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
        return false;
    default:
        return false;
    }
}

// Controllers stay open and the pointer keeps its position. A stick held throughout reads 0 until
// its next motion event.
void InputMapper::releaseAll() {
    std::fill(keys_.begin(), keys_.end(), false);
    std::fill(tappedForRead_.begin(), tappedForRead_.end(), -1);
    for (auto& p : pads_) {
        std::fill(p.buttons.begin(), p.buttons.end(), false);
        std::fill(p.axes.begin(), p.axes.end(), 0.0f);
    }
    pointerDown_ = false;
    touches_.clear();
}

void InputMapper::nextFrame() {
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [](const TouchPoint& t) { return !t.down; }),
                   touches_.end());
}

bool InputMapper::held(const ParsedInput& in) const {
    switch (in.kind) {
    case InputKind::Key: return keys_[size_t(in.code)] || tappedForRead_[size_t(in.code)] == stateReads_;
    case InputKind::PadButton:
        return std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.buttons[size_t(in.code)]; });
    // The threshold applies after the dead zone is taken out: with a dead zone of 0.2 the raw
    // reading must pass 0.2 + 0.5 * 0.8 = 0.6. Being read unsigned, a whole axis presses only in
    // its positive direction.
    case InputKind::PadAxis: return axisValue(in, false) > kAxisAsButton;
    }
    return false;
}

// The strongest reading over all pads, outside the dead zone and rescaled so that travel starts at 0.
float InputMapper::axisValue(const ParsedInput& in, bool signedAxis) const {
    float best = 0;
    const float dz = bindings_.deadZone;
    for (const Pad& p : pads_) {
        float v = p.axes[size_t(in.code)];
        // A half axis always reads as positive travel: with half -1, a raw -0.7 becomes 0.7 and a
        // raw 0.7 becomes 0.
        if (in.half != 0) v = std::max(0.0f, v * float(in.half));
        else if (!signedAxis) v = std::max(0.0f, v);
        float mag = std::fabs(v);
        if (mag <= dz) continue;
        // With a dead zone of 0.2, a raw 0.6 gives 0.4 / 0.8 = 0.5, -0.6 gives -0.5 and full
        // travel still gives 1, so there is no jump at the edge of the dead zone.
        float scaled = std::copysign((mag - dz) / (1 - dz), v);
        if (std::fabs(scaled) > std::fabs(best)) best = scaled;
    }
    return best;
}

// Although const, each call advances the read counter, so a second call in the same frame would no
// longer see a short tap that the first one reported.
InputState InputMapper::state() const {
    InputState s;
    for (size_t k = 0; k < actionInputs_.size(); ++k)
        s.down[k] = std::any_of(actionInputs_[k].begin(), actionInputs_[k].end(),
                                [this](const ParsedInput& in) { return held(in); });
    for (size_t k = 0; k < axisInputs_.size(); ++k) {
        // Only steering keeps its sign; the other axes end up in 0 to 1.
        const bool signedAxis = Axis(k) == Axis::Steer;
        float best = 0;
        for (auto& in : axisInputs_[k]) {
            float v = axisValue(in, signedAxis);
            // Bindings compete rather than add up: the largest magnitude wins, and a tie keeps the
            // earlier binding.
            if (std::fabs(v) > std::fabs(best)) best = v;
        }
        // In steps of 1/256: finer than a hand can tell, and a stick held still (its reading
        // trembling in the last bits) reads the same every frame, which keeps a replay short.
        s.axes[k] = std::round(std::clamp(best, signedAxis ? -1.0f : 0.0f, 1.0f) * 256.0f) / 256.0f;
    }
    s.pointer = pointer_;
    s.pointerDown = pointerDown_;
    s.touchCount = std::min(touches_.size(), InputState::kMaxTouches);
    std::copy_n(touches_.begin(), s.touchCount, s.touches.begin());
    // The count goes up after the actions are worked out, because held() compares taps with the
    // number of the read in progress.
    ++stateReads_;
    return s;
}

} // namespace siren
