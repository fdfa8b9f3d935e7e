// settings.json: whatever is read, settings written and read back are the same, without a problem.
#include "app/settings/Settings.h"
#include "tests/fuzz/FuzzTarget.h"

SIREN_FUZZ_TARGET(settings) {
    using namespace siren;
    SettingsReadResult first = parseSettings(std::string(input));
    for (const std::string& p : first.problems) fuzz::requirePrintable(p, "settings problem");
    const std::string written = settingsToJson(first.settings);
    SettingsReadResult again = parseSettings(written);
    if (!again.problems.empty()) fuzz::fail("settings we wrote have a problem on reading: " + again.problems.front());
    if (settingsToJson(again.settings) != written) fuzz::fail("settings changed through save and reload");
}
