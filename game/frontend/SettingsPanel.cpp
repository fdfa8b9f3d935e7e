/*
 * Drives a settings screen whose state lives in a SettingsService: an edit goes to the service
 * first, then refreshTexts reads the service again and rewrites the labels, so the texts show what
 * the service holds. Button operations work that way directly, while dragged sliders are polled by
 * pullSliders in update. The array shown_ separates a drag from a slider value the panel set
 * itself, and has to be updated whenever the panel writes to a slider. Edits set dirty_, which
 * makes save reach the service, and close cancels a waiting key capture before it saves and hides
 * the panel.
 */
#include "game/frontend/SettingsPanel.h"

#include <algorithm>
#include <cmath>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace siren {

namespace {

// The order is shared: the index into this array is also the index into shown_, volumeTexts and
// the local slider and name arrays below, so a reordering has to be made in all of them.
constexpr VolumeChannel kChannels[3] = {VolumeChannel::Master, VolumeChannel::Music, VolumeChannel::Effects};

// Gives null both for an unset reference and for an object without a Slider, so callers test one
// pointer and a panel may leave sliders out.
Slider* sliderOf(const Ref<GameObject>& r) { return r ? r->getComponent<Slider>() : nullptr; }

// The next of the offered sizes, round to the first.
float nextScale(float now, const float (&offered)[3]) {
    // Compares with a tolerance of half a percent, because a stored scale may not be bit for bit
    // the offered float. With sizes 1, 1.25 and 1.5, 1.25 gives 1.5, and 1.5 gives index (2 + 1) %
    // 3 = 0, which is 1.
    for (size_t k = 0; k < 3; ++k)
        if (std::fabs(now - offered[k]) < 0.005f) return offered[(k + 1) % 3];
    // A scale that matches none of the offered sizes, say 1.1, starts the round again at the
    // first.
    return offered[0];
}

// Rounds rather than truncates: 0.666 reads "67 %", where a plain cast to int would give 66.
std::string percent(float scale) { return std::to_string(int(std::lround(scale * 100))) + " %"; }
const char* onOff(bool on) { return on ? "On" : "Off"; }
const char* holdOrToggle(PressMode m) { return m == PressMode::Hold ? "Hold" : "Toggle"; }
// An unset reference or an object without a Text is passed over, which makes each label of the
// panel optional.
void setText(const Ref<GameObject>& r, const std::string& s) {
    if (Text* t = r ? r->getComponent<Text>() : nullptr) t->text = s;
}

// Takes the button name with "pad:" already removed. Names in the table get their short label, so
// "leftshoulder" reads "Pad LB"; others only have their first letter raised, so "a" reads "Pad A".
std::string padLabel(const std::string& button) {
    static const std::pair<const char*, const char*> names[] = {
        {"leftshoulder", "LB"}, {"rightshoulder", "RB"}, {"leftstick", "L3"}, {"rightstick", "R3"},
        {"dpup", "Up"},         {"dpdown", "Down"},      {"dpleft", "Left"},  {"dpright", "Right"},
        {"lefttrigger", "LT"},  {"righttrigger", "RT"},
    };
    for (auto& [from, to] : names)
        if (button == from) return std::string("Pad ") + to;
    std::string s = button;
    // The cast matters: toupper is undefined for a negative char other than EOF, which a non-ASCII
    // byte can be. The empty check keeps s[0] from being written on an empty name.
    if (!s.empty()) s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
    return "Pad " + s;
}

} // namespace

SettingsService& SettingsPanel::service() {
    if (SettingsService* s = settingsService(world())) return *s;
    if (!fallback_) fallback_ = std::make_unique<MemorySettings>();
    return *fallback_;
}

std::string SettingsPanel::describeInputs(const std::vector<std::string>& inputs) {
    if (inputs.empty()) return "(none)";
    std::string out;
    for (auto& in : inputs) {
        if (!out.empty()) out += ", ";
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. The list {"W", "pad:a"} becomes "W, Pad A"; an input without the prefix is shown
        // as it stands.
        out += in.rfind("pad:", 0) == 0 ? padLabel(in.substr(4)) : in;
    }
    return out;
}

std::string SettingsPanel::actionLabel(Action a) {
    // There is no default case, so a compiler that checks enum switches can point out an action
    // added without a label. Count is not an action and falls through to the empty string.
    switch (a) {
    case Action::Back: return "Back";
    case Action::Pause: return "Pause";
    case Action::Confirm: return "Confirm";
    case Action::Siren: return "Siren";
    case Action::Reset: return "Reset car";
    case Action::LookBack: return "Look back";
    case Action::Handbrake: return "Handbrake";
    case Action::Throttle: return "Throttle";
    case Action::Brake: return "Brake";
    case Action::SteerLeft: return "Steer left";
    case Action::SteerRight: return "Steer right";
    case Action::Screenshot: return "Screenshot";
    case Action::Fullscreen: return "Fullscreen";
    case Action::Count: break;
    }
    return "";
}

std::string SettingsPanel::colourVisionLabel(ColourVision v) {
    switch (v) {
    case ColourVision::Deuteranopia: return "Deuteranopia";
    case ColourVision::Protanopia: return "Protanopia";
    case ColourVision::Tritanopia: return "Tritanopia";
    // Off shares the final return with any value outside the enum, so an unexpected number still
    // reads "Off".
    case ColourVision::Off: break;
    }
    return "Off";
}

// A misspelt action name is reported once here and does not stop the panel: refreshTexts skips
// that row each time. Starting also opens the panel, so it becomes active without a separate call.
void SettingsPanel::start() {
    for (auto& name : bindingActions)
        if (!actionFromName(name))
            Log::error("SettingsPanel on '" + gameObject().path() + "': field 'bindingActions': unknown action '" +
                       name + "'");
    open();
}

// Can be called again after close: the volumes are read afresh, and the page last shown comes back
// because page is kept.
void SettingsPanel::open() {
    gameObject().setActive(true);
    SettingsService& s = service();
    const Ref<GameObject>* sliders[3] = {&masterSlider, &musicSlider, &effectsSlider};
    for (int i = 0; i < 3; ++i) {
        // Recorded even when the slider is missing. Since it equals the value given to the slider,
        // the next pullSliders sees no difference and neither writes the volume back nor sets
        // dirty_. A volume of 0.8 on a slider from 0 to 10 puts its value at 8.
        shown_[i] = s.volume(kChannels[i]);
        // Set the value directly: opening the panel is not the player moving the slider.
        if (Slider* sl = sliderOf(*sliders[i])) sl->value = sl->minValue + shown_[i] * (sl->maxValue - sl->minValue);
    }
    showPage(page);
}

void SettingsPanel::showPage(int32_t index) {
    // Must come before the clamp, whose upper bound would be -1 with no pages, below its lower
    // bound, which std::clamp does not allow.
    if (pages.empty()) return refreshTexts();
    // An index out of range goes to the nearest page: with four pages, 7 shows page 3 and -1 shows
    // page 0.
    page = std::clamp(index, int32_t(0), int32_t(pages.size()) - 1);
    for (size_t k = 0; k < pages.size(); ++k)
        if (GameObject* o = pages[k].get()) o->setActive(int32_t(k) == page);
    // The tab of the page shown is lit.
    for (size_t k = 0; k < tabs.size(); ++k)
        if (Image* img = tabs[k] ? tabs[k]->getComponent<Image>() : nullptr)
            img->color = int32_t(k) == page ? Color{0.24f, 0.55f, 0.99f, 1} : Color{0.18f, 0.29f, 0.42f, 1};
    refreshTexts();
}

// The last character is the step and the rest the channel, so "music+" splits into "music" and up.
// An empty string, an unknown channel or a missing sign changes nothing and ends at the error log.
void SettingsPanel::stepVolume(std::string channelAndStep) {
    const bool up = !channelAndStep.empty() && channelAndStep.back() == '+';
    const bool down = !channelAndStep.empty() && channelAndStep.back() == '-';
    const std::string name = channelAndStep.substr(0, channelAndStep.empty() ? 0 : channelAndStep.size() - 1);
    const Ref<GameObject>* sliders[3] = {&masterSlider, &musicSlider, &effectsSlider};
    const char* names[3] = {"master", "music", "effects"};
    for (int i = 0; i < 3; ++i) {
        if (name != names[i] || (!up && !down)) continue;
        SettingsService& s = service();
        // Whole tenths, so the steps land on round values whatever the slider was dragged to.
        float v = std::clamp(std::round(s.volume(kChannels[i]) * 10 + (up ? 1 : -1)) / 10, 0.0f, 1.0f);
        // From 0.84, up gives round(9.4) / 10 = 0.9 and down gives round(7.4) / 10 = 0.7. At full
        // volume, up is clamped back to 1, yet still counts as an edit.
        s.setVolume(kChannels[i], v);
        // Keeps pullSliders from taking the slider's new position for a drag by the player.
        shown_[i] = v;
        if (Slider* sl = sliderOf(*sliders[i])) sl->value = sl->minValue + v * (sl->maxValue - sl->minValue);
        dirty_ = true;
        refreshTexts();
        return;
    }
    Log::error("SettingsPanel on '" + gameObject().path() + "': stepVolume: expected master, music or effects and + or -, got '" +
               channelAndStep + "'");
}

// The common path of the accessibility buttons: copy the whole settings, change one field, hand
// the whole back, so the other fields keep their values. The parameter is a plain function
// pointer, so only lambdas without captures can be passed.
void SettingsPanel::changeAccessibility(void (*change)(AccessibilitySettings&)) {
    SettingsService& s = service();
    AccessibilitySettings a = s.accessibility();
    change(a);
    s.setAccessibility(a);
    dirty_ = true;
    refreshTexts();
}

void SettingsPanel::cycleColourVision() {
    changeAccessibility([](AccessibilitySettings& a) {
        // Depends on the four modes having the values 0 to 3 without a gap; from 3, (3 + 1) % 4
        // returns to 0. A fifth mode needs this number and colourVisionLabel changed together.
        a.colourVision = ColourVision((int(a.colourVision) + 1) % 4);
    });
}
void SettingsPanel::cycleTextSize() {
    changeAccessibility([](AccessibilitySettings& a) { a.textScale = nextScale(a.textScale, AccessibilitySettings::kTextScales); });
}
void SettingsPanel::cycleUiScale() {
    changeAccessibility([](AccessibilitySettings& a) { a.uiScale = nextScale(a.uiScale, AccessibilitySettings::kUiScales); });
}
void SettingsPanel::toggleReduceFlashing() {
    changeAccessibility([](AccessibilitySettings& a) { a.reduceFlashing = !a.reduceFlashing; });
}
void SettingsPanel::toggleReduceCameraMotion() {
    changeAccessibility([](AccessibilitySettings& a) { a.reduceCameraMotion = !a.reduceCameraMotion; });
}
void SettingsPanel::toggleCaptions() {
    changeAccessibility([](AccessibilitySettings& a) { a.captions = !a.captions; });
}
void SettingsPanel::toggleSirenMode() {
    changeAccessibility([](AccessibilitySettings& a) {
        a.siren = a.siren == PressMode::Hold ? PressMode::Toggle : PressMode::Hold;
    });
}
void SettingsPanel::toggleHandbrakeMode() {
    changeAccessibility([](AccessibilitySettings& a) {
        a.handbrake = a.handbrake == PressMode::Hold ? PressMode::Toggle : PressMode::Hold;
    });
}

void SettingsPanel::close() {
    // Comes first, so that a rebind still waiting does not take a key pressed after the panel is
    // hidden.
    service().cancelCapture();
    save();
    gameObject().setActive(false);
}

void SettingsPanel::save() {
    if (!dirty_) return;
    // The flag is cleared only when the service reports success. After a failed save it stays set,
    // and the next save or close tries again.
    if (service().save()) dirty_ = false;
}

void SettingsPanel::toggleFullscreen() {
    SettingsService& s = service();
    // Where the service does not offer fullscreen the call does nothing, matching refreshTexts,
    // which hides the button.
    if (!s.offersFullscreen()) return;
    s.setFullscreen(!s.fullscreen());
    dirty_ = true;
    refreshTexts();
}

void SettingsPanel::cycleOnScreenControls() {
    SettingsService& s = service();
    // Spelt out case by case, so the round does not depend on the enum's numeric order.
    switch (s.onScreenControls()) {
    case OnScreenControls::Auto: s.setOnScreenControls(OnScreenControls::Always); break;
    case OnScreenControls::Always: s.setOnScreenControls(OnScreenControls::Never); break;
    case OnScreenControls::Never: s.setOnScreenControls(OnScreenControls::Auto); break;
    }
    dirty_ = true;
    refreshTexts();
}

void SettingsPanel::rebind(std::string action) {
    auto a = actionFromName(action);
    if (!a) {
        Log::error("SettingsPanel on '" + gameObject().path() + "': rebind: unknown action '" + action + "'");
        return;
    }
    service().captureBinding(*a);
    // Set when the capture begins, because its end happens outside the panel, which gets no call
    // for it. A capture that is cancelled therefore also leads to a save.
    dirty_ = true;
    refreshTexts();
}

void SettingsPanel::resetBindings() {
    SettingsService& s = service();
    // Ends a waiting capture before the reset, otherwise the next key pressed could replace one of
    // the restored bindings.
    s.cancelCapture();
    s.resetBindings();
    dirty_ = true;
    refreshTexts();
}

// Finds drags by comparing each slider with the value last applied. It works one way only: a
// volume changed elsewhere while the panel is open alters the percentage text but does not move
// the slider.
void SettingsPanel::pullSliders() {
    SettingsService& s = service();
    const Ref<GameObject>* sliders[3] = {&masterSlider, &musicSlider, &effectsSlider};
    for (int i = 0; i < 3; ++i) {
        Slider* sl = sliderOf(*sliders[i]);
        // The small tolerance absorbs the rounding of turning a volume into the slider's own range
        // and back, which would otherwise look like a drag.
        if (!sl || std::fabs(sl->normalized() - shown_[i]) < 1e-4f) continue;
        shown_[i] = sl->normalized();
        s.setVolume(kChannels[i], shown_[i]);
        dirty_ = true;
    }
}

void SettingsPanel::refreshTexts() {
    SettingsService& s = service();
    setText(fullscreenText, std::string("Fullscreen: ") + (s.fullscreen() ? "On" : "Off"));
    // The text's own object is switched, so the fullscreen row disappears where it is not offered.
    if (GameObject* button = fullscreenText.get()) button->setActive(s.offersFullscreen());
    const OnScreenControls mode = s.onScreenControls();
    setText(onScreenControlsText, std::string("On-screen controls: ") +
                                      (mode == OnScreenControls::Always ? "Always" : mode == OnScreenControls::Never ? "Never" : "Auto"));
    for (size_t i = 0; i < volumeTexts.size() && i < 3; ++i) setText(volumeTexts[i], percent(s.volume(kChannels[i])));
    const AccessibilitySettings access = s.accessibility();
    setText(colourVisionText, "Colour vision: " + colourVisionLabel(access.colourVision));
    setText(textSizeText, "Text size: " + percent(access.textScale));
    setText(uiScaleText, "UI scale: " + percent(access.uiScale));
    setText(reduceFlashingText, std::string("Reduce flashing: ") + onOff(access.reduceFlashing));
    setText(reduceCameraMotionText, std::string("Reduce camera motion: ") + onOff(access.reduceCameraMotion));
    setText(captionsText, std::string("Captions: ") + onOff(access.captions));
    setText(sirenModeText, std::string("Siren button: ") + holdOrToggle(access.siren));
    setText(handbrakeModeText, std::string("Handbrake button: ") + holdOrToggle(access.handbrake));
    // Rows are paired by index, and the shorter list sets how many are filled.
    for (size_t i = 0; i < bindingActions.size() && i < bindingTexts.size(); ++i) {
        auto a = actionFromName(bindingActions[i]);
        if (!a) continue;
        // Compares two optionals. Here a holds an action, so with no capture running the test is
        // false; the row being rebound shows dots in place of its inputs.
        const bool waiting = s.capturing() == a;
        setText(bindingTexts[i], actionLabel(*a) + ": " + (waiting ? "..." : describeInputs(s.bindings(*a))));
    }
    auto c = s.capturing();
    setText(statusText, c ? "Press a key or a controller button for " + actionLabel(*c) + " (Escape cancels)"
                          : "Choose one, then press a key or a controller button");
}

void SettingsPanel::update() {
    // Sliders go first, so that the percentages written next already include this frame's drag.
    pullSliders();
    refreshTexts(); // a capture ends on a device event, outside the panel
}

// Registers fields and operations under text names. The compiler does not check a string against
// its member, so both need changing in a rename. Runtime state such as shown_ and dirty_ is left
// out.
void SettingsPanel::describe(Describe<SettingsPanel>& d) {
    d.field("masterSlider", &SettingsPanel::masterSlider)
        .field("musicSlider", &SettingsPanel::musicSlider)
        .field("effectsSlider", &SettingsPanel::effectsSlider)
        .field("volumeTexts", &SettingsPanel::volumeTexts)
        .field("fullscreenText", &SettingsPanel::fullscreenText)
        .field("onScreenControlsText", &SettingsPanel::onScreenControlsText)
        .field("colourVisionText", &SettingsPanel::colourVisionText)
        .field("textSizeText", &SettingsPanel::textSizeText)
        .field("uiScaleText", &SettingsPanel::uiScaleText)
        .field("reduceFlashingText", &SettingsPanel::reduceFlashingText)
        .field("reduceCameraMotionText", &SettingsPanel::reduceCameraMotionText)
        .field("captionsText", &SettingsPanel::captionsText)
        .field("sirenModeText", &SettingsPanel::sirenModeText)
        .field("handbrakeModeText", &SettingsPanel::handbrakeModeText)
        .field("statusText", &SettingsPanel::statusText)
        .field("bindingActions", &SettingsPanel::bindingActions)
        .field("bindingTexts", &SettingsPanel::bindingTexts)
        .field("pages", &SettingsPanel::pages)
        .field("tabs", &SettingsPanel::tabs)
        .field("page", &SettingsPanel::page)
        .op("open", &SettingsPanel::open)
        .op("showPage", &SettingsPanel::showPage)
        .op("stepVolume", &SettingsPanel::stepVolume)
        .op("cycleColourVision", &SettingsPanel::cycleColourVision)
        .op("cycleTextSize", &SettingsPanel::cycleTextSize)
        .op("cycleUiScale", &SettingsPanel::cycleUiScale)
        .op("toggleReduceFlashing", &SettingsPanel::toggleReduceFlashing)
        .op("toggleReduceCameraMotion", &SettingsPanel::toggleReduceCameraMotion)
        .op("toggleCaptions", &SettingsPanel::toggleCaptions)
        .op("toggleSirenMode", &SettingsPanel::toggleSirenMode)
        .op("toggleHandbrakeMode", &SettingsPanel::toggleHandbrakeMode)
        .op("close", &SettingsPanel::close)
        .op("toggleFullscreen", &SettingsPanel::toggleFullscreen)
        .op("cycleOnScreenControls", &SettingsPanel::cycleOnScreenControls)
        .op("rebind", &SettingsPanel::rebind)
        .op("resetBindings", &SettingsPanel::resetBindings)
        .op("save", &SettingsPanel::save);
}

} // namespace siren
