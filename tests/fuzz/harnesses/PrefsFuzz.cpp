// prefs.json: an accepted file survives save and reload unchanged; a refused one is set aside,
// byte for byte, and never overwritten.
#include "engine/prefs/PreferenceStore.h"
#include "tests/fuzz/FuzzTarget.h"

namespace fs = std::filesystem;

SIREN_FUZZ_TARGET(prefs) {
    using namespace siren::fuzz;
    const fs::path& dir = freshScratchFolder();
    const fs::path file = dir / "prefs.json";
    writeFile(file, input);
    siren::PreferenceStore store(file);
    store.load();
    if (!fs::exists(file)) {
        int aside = 0;
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.path().filename().string().rfind("prefs.json.broken-", 0) != 0) continue;
            ++aside;
            if (readFile(e.path()) != input) fail("the file set aside differs from the refused one");
        }
        if (aside != 1) fail("a refused file was set aside " + std::to_string(aside) + " times");
        return;
    }
    // Accepted: what is saved reads back as the same values (the writer is a function of them).
    if (!store.save()) fail("saving the values of an accepted file failed");
    const std::string saved = readFile(file);
    siren::PreferenceStore again(file);
    again.load();
    if (again.dirty() || !fs::exists(file)) fail("a file the store saved itself was refused on reload");
    if (!again.save()) fail("saving the reloaded values failed");
    if (readFile(file) != saved) fail("the values changed through save and reload");
}
