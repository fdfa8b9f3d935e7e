#include "packages/adsdk/HouseAdConfig.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace siren {
namespace {

using nlohmann::json;

HouseAd poster(const char* id, const char* title, const char* tagline, AdColor bg, AdColor fg,
               const char* vehicle) {
    return HouseAd{id, title, tagline, bg, fg, vehicle};
}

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

class Reader {
public:
    explicit Reader(std::string fileName) : file_(std::move(fileName)) {}

    void problem(const std::string& where, const std::string& what) {
        Log::warning("adnetwork config " + file_ + ": " + where + ": " + what);
    }

    static std::string fmt(double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }

    void number(const json& obj, const char* key, double& out, double lo, double hi) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < lo ||
            it->get<double>() > hi) {
            problem(std::string("field '") + key + "'",
                    "expected a number from " + fmt(lo) + " to " + fmt(hi) + "; using " + fmt(out));
            return;
        }
        out = it->get<double>();
    }

    void integer(const json& obj, const char* key, int& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_number_integer() || it->get<long long>() < INT32_MIN ||
            it->get<long long>() > INT32_MAX) {
            problem(std::string("field '") + key + "'", "expected an integer; using " + std::to_string(out));
            return;
        }
        out = it->get<int>();
    }

    bool text(const json& obj, const char* key, std::string& out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return false;
        if (!it->is_string()) {
            problem(where + " field '" + key + "'", "expected a text");
            return false;
        }
        out = it->get<std::string>();
        return true;
    }

    bool requiredText(const json& obj, const char* key, std::string& out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end() || !it->is_string() || it->get<std::string>().empty()) {
            problem(where + " field '" + key + "'", "a non-empty text is required; entry skipped");
            return false;
        }
        out = it->get<std::string>();
        return true;
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    static bool parseColor(const std::string& s, AdColor& out) {
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float parts[4] = {0, 0, 0, 1.0f};
        for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) return false;
            parts[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = AdColor{parts[0], parts[1], parts[2], parts[3]};
        return true;
    }

    void color(const json& obj, const char* key, AdColor& out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        AdColor c;
        if (!it->is_string() || !parseColor(it->get<std::string>(), c)) {
            problem(where + " field '" + key + "'",
                    "expected a colour like \"#1a2b3c\" or \"#1a2b3cff\"; using the default");
            return;
        }
        out = c;
    }

    void caps(const json& obj, HouseAdConfig& cfg) {
        auto it = obj.find("frequencyCapSeconds");
        if (it == obj.end()) return;
        if (!it->is_object()) {
            problem("field 'frequencyCapSeconds'", "expected an object of format names; using the defaults");
            return;
        }
        for (auto& [name, value] : it->items()) {
            auto format = parseAdFormat(name);
            if (!format || *format == AdFormat::Banner || *format == AdFormat::MRec) {
                problem("field 'frequencyCapSeconds." + name + "'",
                        "unknown format (interstitial, rewarded, rewardedinterstitial); ignored");
                continue;
            }
            int index = static_cast<int>(*format) - static_cast<int>(AdFormat::Interstitial);
            double& out = cfg.frequencyCapSeconds[static_cast<std::size_t>(index)];
            if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0) {
                problem("field 'frequencyCapSeconds." + name + "'",
                        "expected a number of at least 0; using " + fmt(out));
                continue;
            }
            out = value.get<double>();
        }
    }

    void reward(const json& obj, HouseAdConfig& cfg) {
        auto it = obj.find("reward");
        if (it == obj.end()) return;
        if (!it->is_object()) {
            problem("field 'reward'", "expected an object with 'label' and 'amount'; using the default");
            return;
        }
        text(*it, "label", cfg.reward.label, "reward");
        integer(*it, "amount", cfg.reward.amount);
    }

    void inventory(const json& obj, HouseAdConfig& cfg) {
        auto it = obj.find("inventory");
        if (it == obj.end()) return;
        if (!it->is_array()) {
            problem("field 'inventory'", "expected a list of house ads; using the built-in inventory");
            return;
        }
        std::vector<HouseAd> ads;
        std::set<std::string> ids;
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& entry = (*it)[i];
            std::string where = "inventory[" + std::to_string(i) + "]";
            if (!entry.is_object()) {
                problem(where, "expected an object; entry skipped");
                continue;
            }
            HouseAd ad;
            if (!requiredText(entry, "id", ad.id, where)) continue;
            where += " (\"" + ad.id + "\")";
            if (!ids.insert(ad.id).second) {
                problem(where + " field 'id'", "the same id is used twice; entry skipped");
                continue;
            }
            if (!requiredText(entry, "title", ad.title, where)) continue;
            text(entry, "tagline", ad.tagline, where);
            text(entry, "vehicle", ad.vehicle, where);
            color(entry, "background", ad.background, where);
            color(entry, "foreground", ad.foreground, where);
            ads.push_back(std::move(ad));
        }
        if (ads.empty() && !it->empty()) {
            problem("field 'inventory'", "no usable house ad; using the built-in inventory");
            return;
        }
        // An explicitly empty list is allowed: every request then goes unfilled.
        cfg.inventory = std::move(ads);
    }

private:
    std::string file_;
};

const std::set<std::string>& knownKeys() {
    static const std::set<std::string> keys{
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
    Reader r(fileName);
    json root = json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (root.is_discarded()) {
        r.problem("not valid JSON", "using the built-in defaults");
        return cfg;
    }
    if (!root.is_object()) {
        r.problem("top level", "expected an object; using the built-in defaults");
        return cfg;
    }
    for (auto& [key, value] : root.items()) {
        if (!knownKeys().count(key)) r.problem("field '" + key + "'", "unknown field; ignored");
    }
    r.number(root, "fillRate", cfg.fillRate, 0.0, 1.0);
    r.number(root, "latencySeconds", cfg.latencySeconds, 0.0, 3600.0);
    r.integer(root, "failCode", cfg.failCode);
    r.caps(root, cfg);
    r.number(root, "rewardedWatchSeconds", cfg.rewardedWatchSeconds, 0.0, 3600.0);
    r.number(root, "bannerRefreshSeconds", cfg.bannerRefreshSeconds, 0.0, 86400.0);
    r.reward(root, cfg);
    r.inventory(root, cfg);
    return cfg;
}

HouseAdConfig loadHouseAdConfig(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::warning("adnetwork config " + path.string() + ": cannot be read; using the built-in defaults");
        return HouseAdConfig::defaults();
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return parseHouseAdConfig(buffer.str(), path.string());
}

}  // namespace siren
