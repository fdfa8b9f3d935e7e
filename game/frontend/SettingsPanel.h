#pragma once
// The settings panel (assets/templates/SettingsPanel.json), in pages behind tabs: Sound (three
// volume sliders, each with a step down and up button, and fullscreen), Access (colour vision,
// text size, UI scale, reduce flashing, reduce camera motion, captions), Controls (when the
// on-screen driving controls show, whether the siren and handbrake buttons are held or toggled,
// resetting the bindings) and Keys (the bindings, each row a button that rebinds its action to the
// next key or controller button pressed). Every setting is a button or has buttons, so it works
// by touch, the keyboard and a gamepad alike. Edits go to the World's SettingsService at once;
// without one (headless) the panel keeps them in memory. Closing the panel saves.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/SettingsService.h"

namespace siren {

class SettingsPanel : public Component {
public:
    Ref<GameObject> masterSlider, musicSlider, effectsSlider; // objects with a Slider
    std::vector<Ref<GameObject>> volumeTexts;                 // Text beside each slider: "80 %"
    Ref<GameObject> fullscreenText;                           // Text: "Fullscreen: On"
    Ref<GameObject> onScreenControlsText;                     // Text: "On-screen controls: Auto"
    Ref<GameObject> colourVisionText, textSizeText, uiScaleText; // Texts of the Access page's buttons
    Ref<GameObject> reduceFlashingText, reduceCameraMotionText, captionsText;
    Ref<GameObject> sirenModeText, handbrakeModeText;         // "Siren button: Toggle"
    Ref<GameObject> statusText;                               // Text: what a rebind waits for
    std::vector<std::string> bindingActions;                  // action names, one per row
    std::vector<Ref<GameObject>> bindingTexts;                // Text of each row
    std::vector<Ref<GameObject>> pages;                       // one shown at a time
    std::vector<Ref<GameObject>> tabs;                        // the button of each page
    int32_t page = 0;                                         // the page shown

    void start() override;
    void update() override;

    void open();
    void close();
    void showPage(int32_t index);
    // "master-" or "music+": one step (a tenth) down or up.
    void stepVolume(std::string channelAndStep);
    void toggleFullscreen();
    // Auto, then Always, then Never, then Auto again.
    void cycleOnScreenControls();
    // Off, deuteranopia, protanopia, tritanopia, then off again.
    void cycleColourVision();
    // 100 %, 125 %, 150 %, then 100 % again.
    void cycleTextSize();
    void cycleUiScale();
    void toggleReduceFlashing();
    void toggleReduceCameraMotion();
    void toggleCaptions();
    void toggleSirenMode();
    void toggleHandbrakeMode();
    void rebind(std::string action);
    void resetBindings();
    void save();

    SettingsService& service();
    // "W, Up, Pad A": how a list of inputs reads on the panel.
    static std::string describeInputs(const std::vector<std::string>& inputs);
    static std::string actionLabel(Action a);
    static std::string colourVisionLabel(ColourVision v);

    static void describe(Describe<SettingsPanel>& d);

private:
    void pullSliders();
    void refreshTexts();
    void changeAccessibility(void (*change)(AccessibilitySettings&));

    std::unique_ptr<MemorySettings> fallback_;
    float shown_[3] = {-1, -1, -1}; // slider values last applied
    bool dirty_ = false;
};

} // namespace siren
