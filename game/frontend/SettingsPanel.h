#pragma once
// The settings panel of the main menu (assets/templates/SettingsPanel.json): three volume sliders,
// a fullscreen toggle, when the on-screen driving controls show, and the list of bindings, each row a button that rebinds its action to the
// next key or controller button pressed. Edits go to the World's SettingsService; without one
// (headless) the panel keeps them in memory. Closing the panel saves.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/SettingsService.h"

namespace siren {

class SettingsPanel : public Component {
public:
    Ref<GameObject> masterSlider, musicSlider, effectsSlider; // objects with a Slider
    Ref<GameObject> fullscreenText;                           // Text: "Fullscreen: On"
    Ref<GameObject> onScreenControlsText;                     // Text: "On-screen controls: Auto"
    Ref<GameObject> statusText;                               // Text: what a rebind waits for
    std::vector<std::string> bindingActions;                  // action names, one per row
    std::vector<Ref<GameObject>> bindingTexts;                // Text of each row

    void start() override;
    void update() override;

    void open();
    void close();
    void toggleFullscreen();
    // Auto, then Always, then Never, then Auto again.
    void cycleOnScreenControls();
    void rebind(std::string action);
    void resetBindings();
    void save();

    SettingsService& service();
    // "W, Up, Pad A": how a list of inputs reads on the panel.
    static std::string describeInputs(const std::vector<std::string>& inputs);
    static std::string actionLabel(Action a);

    static void describe(Describe<SettingsPanel>& d);

private:
    void pullSliders();
    void refreshTexts();

    std::unique_ptr<MemorySettings> fallback_;
    float shown_[3] = {-1, -1, -1}; // slider values last applied
    bool dirty_ = false;
};

} // namespace siren
