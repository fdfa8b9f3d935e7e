/*
 * Holds a counter and a few plain values for scripts to drive; the operations that change the
 * count go through showCount(), so the label follows them, while a direct write to the field
 * leaves the label as it was.
 */
#include "engine/automation/AutomationProbe.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Text.h"

namespace siren {

void AutomationProbe::showCount() {
    if (Text* t = label.get()) t->text = "count " + std::to_string(count);
}

void AutomationProbe::increment() {
    ++count;
    showCount();
}

void AutomationProbe::reset() {
    count = 0;
    showCount();
}

void AutomationProbe::setCount(int32_t value) {
    count = value;
    showCount();
}

void AutomationProbe::setText(std::string value) { text = std::move(value); }
void AutomationProbe::setFlag(bool value) { flag = value; }
void AutomationProbe::addAmount(float value) { amount += value; }
void AutomationProbe::logLine(std::string line) { Log::info("probe: " + line); }

void AutomationProbe::loadNext() {
    if (!nextScene.empty()) world().loadScene(nextScene);
}

void AutomationProbe::onApplicationQuit() {
    // The count is stored only at quit; an empty key or a World without preferences means nothing
    // is written.
    if (quitPrefKey.empty()) return;
    if (PreferenceStore* prefs = world().prefs()) prefs->setInt(quitPrefKey, count);
}

} // namespace siren
