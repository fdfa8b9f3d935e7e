#pragma once
// A small component for the automation's own end-to-end scenes: a counter that buttons and
// scripts drive through its operations, shown on an optional label. Nothing in the game uses it.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace siren {

class AutomationProbe : public Component {
public:
    int32_t count = 0;
    std::string text;
    bool flag = false;
    float amount = 0;
    Ref<Text> label;                // shows "count N" after every change of the count
    std::string quitPrefKey;        // non-empty: the count is stored under this key when the program quits
    std::string nextScene;

    void increment();
    void reset();
    void setText(std::string value);
    void setFlag(bool value);
    void addAmount(float value);
    void setCount(int32_t value);
    void logLine(std::string line); // one info line on the debug log
    void loadNext();                // requests nextScene
    void onApplicationQuit() override;

    static void describe(Describe<AutomationProbe>& d) {
        d.field("count", &AutomationProbe::count)
            .field("text", &AutomationProbe::text)
            .field("flag", &AutomationProbe::flag)
            .field("amount", &AutomationProbe::amount)
            .field("label", &AutomationProbe::label)
            .field("quitPrefKey", &AutomationProbe::quitPrefKey)
            .field("nextScene", &AutomationProbe::nextScene)
            .op("increment", &AutomationProbe::increment)
            .op("reset", &AutomationProbe::reset)
            .op("setText", &AutomationProbe::setText)
            .op("setFlag", &AutomationProbe::setFlag)
            .op("addAmount", &AutomationProbe::addAmount)
            .op("setCount", &AutomationProbe::setCount)
            .op("logLine", &AutomationProbe::logLine)
            .op("loadNext", &AutomationProbe::loadNext);
    }

private:
    void showCount();
};

} // namespace siren
