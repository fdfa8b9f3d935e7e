// Cost of one preference save of 200 keys, fsync included, on the disk that holds the data folder
// (a temporary folder under ~/.cache, or /var/tmp; never tmpfs, where fsync costs nothing).
// Target: 3 ms or less per save.
#include "engine/prefs/PreferenceStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <linux/magic.h>
#include <string>
#include <sys/vfs.h>

namespace {

namespace fs = std::filesystem;

fs::path benchBase() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return fs::path(home) / ".cache";
    return "/var/tmp";
}

void BM_PrefsSave200Keys(benchmark::State& state) {
    fs::path base = benchBase();
    std::error_code ec;
    fs::create_directories(base, ec);
    std::string pattern = (base / "siren-prefs-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("cannot create a folder under ~/.cache or /var/tmp");
        return;
    }
    const fs::path dir = pattern;
    std::string label = "goal <= 3 ms";
    struct statfs fsInfo{};
    if (::statfs(dir.c_str(), &fsInfo) == 0 && fsInfo.f_type == TMPFS_MAGIC) label += "; tmpfs: fsync is free here";

    siren::PreferenceStore store(dir / "prefs.json");
    store.load();
    for (int i = 0; i < 150; ++i) store.setInt("level" + std::to_string(i) + ".stars", i * 7);
    for (int i = 0; i < 50; ++i) store.setString("vehicle" + std::to_string(i) + ".name", "Interceptor model " + std::to_string(i));
    if (!store.save()) {
        state.SkipWithError("the first save failed");
        fs::remove_all(dir, ec);
        return;
    }
    int32_t counter = 0;
    for (auto _ : state) {
        store.setInt("currency", ++counter);
        if (!store.save()) {
            state.SkipWithError("save failed");
            break;
        }
    }
    fs::remove_all(dir, ec);
    state.SetLabel(label);
}
BENCHMARK(BM_PrefsSave200Keys)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
