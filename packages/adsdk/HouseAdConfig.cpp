/*
 * Builds a HouseAdConfig by starting from the built-in defaults and overwriting one field at a
 * time with what the JSON text supplies. parseHouseAdConfig drives HouseAdReader over the root
 * object; a read leaves its target alone when there is no usable value, then logs the problems
 * that JsonFile has gathered since the previous log. That makes order matter: a read has to be
 * followed by its log call before the next field is touched, or the message would carry another
 * field's consequence.
 */
#include "packages/adsdk/HouseAdConfig.h"

#include <cstdint>
#include <limits>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/data/AssetFiles.h"
#include "engine/data/JsonReader.h"

namespace siren {
namespace {

HouseAd poster(const char* id, const char* title, const char* tagline, AdColor bg, AdColor fg,
               const char* vehicle) {
    return HouseAd{id, title, tagline, bg, fg, vehicle};
}

// Keep the ids distinct: the network reports an ad's id as creativeId, the one value in AdInfo
// that tells posters apart. An empty last argument means a poster without a vehicle.
std::vector<HouseAd> builtInInventory() {
    return {
        poster("patrol-cruiser", "Patrol Cruiser", "Your first beat starts here.",
               {0.04f, 0.09f, 0.24f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, "Patrol Cruiser"),
        poster("interceptor", "Highway Interceptor", "Unlock it with coins from your missions.",
               {0.55f, 0.05f, 0.07f, 1.0f}, {1.0f, 0.92f, 0.30f, 1.0f}, "Interceptor"),
        poster("prisoner-van", "Prisoner Transport", "Eight levels. One van. No escapes.",
               {0.12f, 0.12f, 0.14f, 1.0f}, {0.95f, 0.60f, 0.10f, 1.0f}, "Transport Van"),
        poster("free-mode", "Free Mode", "Pizza runs, refuels and the open city.",
               {0.05f, 0.35f, 0.20f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, ""),
        poster("daily-reward", "Daily Reward", "Come back tomorrow for more coins.",
               {0.30f, 0.12f, 0.45f, 1.0f}, {1.0f, 0.85f, 0.40f, 1.0f}, ""),
        poster("city-night", "Siren City by Night", "The bridges, the docks, the sirens.",
               {0.02f, 0.02f, 0.08f, 1.0f}, {0.35f, 0.70f, 1.0f, 1.0f}, ""),
    };
}

// Reads through the checked reader; each problem it finds is logged with what happens instead.
class HouseAdReader {
public:
    // Keeps a reference, so the JsonFile must outlive the reader.
    explicit HouseAdReader(const JsonFile& file) : file_(file) {}

    // Logs the problems found since the last call, each followed by `consequence`.
    void logNew(const std::string& consequence) {
        // logged_ is a cursor into the problem list that only moves forward, so a problem is
        // logged once. With 2 logged and 3 present, the loop prints problems[2] and stops at 3.
        const auto& problems = file_.problems();
        for (; logged_ < problems.size(); ++logged_)
            Log::warning("adnetwork config " + file_.message(problems[logged_]) + "; " + consequence);
    }

    void number(const JsonField& f, double& out, double lo, double hi) {
        // Without a value, out keeps what it held on entry, which for the config fields is the
        // default; the log line then names that number.
        if (auto v = f.number(lo, hi)) out = *v;
        logNew("using " + jsonNumberText(out));
    }

    void integer(const JsonField& f, int& out) {
        if (auto v = f.int32()) out = *v;
        logNew("using " + std::to_string(out));
    }

    void text(const JsonField& f, std::string& out) {
        if (auto v = f.text()) out = *v;
        logNew("using \"" + printableForLog(out, 60) + "\"");
    }

    void color(const JsonField& f, AdColor& out) {
        if (auto v = f.text()) {
            float c[4];
            // A text that is no colour is reported through the field itself, so that the logNew
            // below picks it up like the reader's own problems.
            if (parseHexColor(*v, c)) out = AdColor{c[0], c[1], c[2], c[3]};
            else f.problem("expected a colour like \"#1a2b3c\" or \"#1a2b3cff\"");
        }
        logNew("using the default");
    }

    void caps(const JsonField& f, HouseAdConfig& cfg) {
        if (!f.present()) return;
        f.forEachMember([&](const std::string& name, const JsonField& value) {
            auto format = parseAdFormat(name);
            if (!format || *format == AdFormat::Banner || *format == AdFormat::MRec) {
                value.problem("unknown format (interstitial, rewarded, rewardedinterstitial)");
                logNew("ignored");
                return;
            }
            // AdFormat numbers the full-screen formats 2 to 4 in the order of FullScreenFormat, so
            // "rewarded" gives 3 - 2 = 1. Banner and MRec would come out negative, which is why
            // they are turned away above.
            int index = static_cast<int>(*format) - static_cast<int>(AdFormat::Interstitial);
            number(value, cfg.frequencyCapSeconds[static_cast<std::size_t>(index)], 0.0,
                   std::numeric_limits<double>::max());
        });
        logNew("using the defaults");
    }

    void reward(const JsonField& f, HouseAdConfig& cfg) {
        if (!f.present()) return;
        if (!f.expectObject()) return logNew("using the default");
        // Label and amount are read separately: a broken one keeps its default while the other
        // still takes effect.
        text(f["label"], cfg.reward.label);
        integer(f["amount"], cfg.reward.amount);
    }

    void inventory(const JsonField& f, HouseAdConfig& cfg) {
        if (!f.present()) return;
        if (!f.expectArray()) return logNew("using the built-in inventory");
        // Entries gather in a local list, so cfg keeps the built-in inventory until the end
        // decides to replace it.
        std::vector<HouseAd> ads;
        std::map<std::string, std::size_t> ids;
        f.forEachItem([&](std::size_t i, const JsonField& entry) {
            if (!entry.expectObject()) return logNew("entry skipped");
            HouseAd ad;
            auto id = entry["id"].required().nonEmptyText();
            if (!id) return logNew("entry skipped");
            ad.id = *id;
            // emplace leaves an existing id in place, so `it` points at the earlier entry and the
            // message can name its index; the first entry with an id wins.
            if (auto [it, fresh] = ids.emplace(ad.id, i); !fresh) {
                entry["id"].problem("the id \"" + printableForLog(ad.id, 60) + "\" is already used by inventory[" +
                                    std::to_string(it->second) + "]");
                return logNew("entry skipped");
            }
            auto title = entry["title"].required().nonEmptyText();
            if (!title) return logNew("entry skipped");
            ad.title = *title;
            // From here on nothing skips the entry: a bad tagline, vehicle or colour falls back to
            // the value HouseAd starts with.
            text(entry["tagline"], ad.tagline);
            text(entry["vehicle"], ad.vehicle);
            color(entry["background"], ad.background);
            color(entry["foreground"], ad.foreground);
            ads.push_back(std::move(ad));
        });
        if (ads.empty() && f.size() > 0) {
            f.problem("no usable house ad");
            return logNew("using the built-in inventory");
        }
        // An explicitly empty list is allowed: every request then goes unfilled.
        cfg.inventory = std::move(ads);
    }

private:
    const JsonFile& file_;
    std::size_t logged_ = 0;
};

// Must list each key that parseHouseAdConfig reads; a key read but not listed would take effect
// and still be logged as ignored.
const std::set<std::string, std::less<>>& knownKeys() {
    static const std::set<std::string, std::less<>> keys{
        "fillRate", "latencySeconds", "failCode", "frequencyCapSeconds", "rewardedWatchSeconds",
        "bannerRefreshSeconds", "reward", "inventory"};
    return keys;
}

}  // namespace

HouseAdConfig HouseAdConfig::defaults() {
    HouseAdConfig cfg;
    cfg.inventory = builtInInventory();
    return cfg;
}

HouseAdConfig parseHouseAdConfig(const std::string& text, const std::string& fileName) {
    HouseAdConfig cfg = HouseAdConfig::defaults();
    JsonFile file(fileName);
    HouseAdReader r(file);
    if (!file.parse(text) || !file.root().expectObject()) {
        r.logNew("using the built-in defaults");
        return cfg;
    }
    const JsonField root = file.root();
    root.forEachMember([&](const std::string& key, const JsonField& value) {
        if (!knownKeys().count(key)) value.problem("unknown field");
    });
    r.logNew("ignored");
    r.number(root["fillRate"], cfg.fillRate, 0.0, 1.0);
    r.number(root["latencySeconds"], cfg.latencySeconds, 0.0, 3600.0);
    r.integer(root["failCode"], cfg.failCode);
    r.caps(root["frequencyCapSeconds"], cfg);
    r.number(root["rewardedWatchSeconds"], cfg.rewardedWatchSeconds, 0.0, 3600.0);
    r.number(root["bannerRefreshSeconds"], cfg.bannerRefreshSeconds, 0.0, 86400.0);
    r.reward(root["reward"], cfg);
    r.inventory(root["inventory"], cfg);
    return cfg;
}

HouseAdConfig loadHouseAdConfig(const std::filesystem::path& path) {
    std::string text, error;
    if (!readAssetFile(path, text, error)) {
        Log::warning("adnetwork config " + error + "; using the built-in defaults");
        return HouseAdConfig::defaults();
    }
    return parseHouseAdConfig(text, path.string());
}

}  // namespace siren
