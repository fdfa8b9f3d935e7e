#include "packages/vehicle/VehicleSpec.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/scene/SceneLoader.h"

namespace siren {

namespace {

using nlohmann::json;

// Collects the first error; every read after it is a no-op, so the parser reads straight through.
class VehicleSpecReader {
public:
    explicit VehicleSpecReader(const std::string& file) : file_(file) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    void fail(const std::string& field, const std::string& what) {
        if (ok()) error_ = file_ + ": field '" + field + "': " + what;
    }

    const json* member(const json& obj, const std::string& path, const char* key) {
        if (!ok()) return nullptr;
        auto it = obj.find(key);
        if (it == obj.end()) {
            fail(path, "missing");
            return nullptr;
        }
        return &*it;
    }

    void number(const json& obj, const std::string& prefix, const char* key, float lo, float hi, float& out) {
        std::string path = prefix + key;
        const json* v = member(obj, path, key);
        if (!v) return;
        if (!v->is_number()) return fail(path, "not a number");
        double d = v->get<double>();
        if (!std::isfinite(d) || d < lo || d > hi) {
            std::ostringstream s;
            s << d << " is out of range " << lo << ".." << hi;
            return fail(path, s.str());
        }
        out = static_cast<float>(d);
    }

    void text(const json& obj, const std::string& prefix, const char* key, std::string& out) {
        std::string path = prefix + key;
        const json* v = member(obj, path, key);
        if (!v) return;
        if (!v->is_string() || v->get<std::string>().empty()) return fail(path, "not a non-empty text");
        out = v->get<std::string>();
    }

    void flag(const json& obj, const std::string& prefix, const char* key, bool& out) {
        std::string path = prefix + key;
        const json* v = member(obj, path, key);
        if (!v) return;
        if (!v->is_boolean()) return fail(path, "not true or false");
        out = v->get<bool>();
    }

    void vec3(const json& obj, const std::string& prefix, const char* key, float limit, Vec3& out) {
        std::string path = prefix + key;
        const json* v = member(obj, path, key);
        if (!v) return;
        if (!v->is_array() || v->size() != 3) return fail(path, "not a list of three numbers");
        for (int i = 0; i < 3; ++i) {
            const json& e = (*v)[static_cast<size_t>(i)];
            if (!e.is_number() || !std::isfinite(e.get<double>()) || std::fabs(e.get<double>()) > limit)
                return fail(path, "entry " + std::to_string(i) + " is not a number within +-" +
                                      std::to_string(static_cast<int>(limit)));
            out[i] = e.get<float>();
        }
    }

    const json* object(const json& obj, const std::string& prefix, const char* key) {
        const json* v = member(obj, prefix + key, key);
        if (v && !v->is_object()) {
            fail(prefix + key, "not an object");
            return nullptr;
        }
        return v;
    }

private:
    const std::string& file_;
    std::string error_;
};

bool plainName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

} // namespace

float VehicleSpec::wheelbase() const {
    if (wheels.empty()) return 2.5f;
    float front = wheels[0].position.z, rear = front;
    for (const WheelSpec& w : wheels) {
        front = std::max(front, w.position.z);
        rear = std::min(rear, w.position.z);
    }
    return std::max(front - rear, 0.5f);
}

bool parseVehicleSpec(std::string_view text, const std::string& file, VehicleSpec& out, std::string& error) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = file + ": not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = file + ": the top level is not an object";
        return false;
    }
    VehicleSpecReader r(file);
    VehicleSpec s;
    r.text(doc, "", "name", s.name);
    if (const json* d = r.object(doc, "", "display")) {
        r.number(*d, "display.", "topSpeed", 0, 1, s.displayTopSpeed);
        r.number(*d, "display.", "acceleration", 0, 1, s.displayAcceleration);
        r.number(*d, "display.", "handling", 0, 1, s.displayHandling);
        r.number(*d, "display.", "braking", 0, 1, s.displayBraking);
    }
    r.number(doc, "", "mass", 50, 50000, s.mass);
    r.number(doc, "", "engineForce", 100, 1e6f, s.engineForce);
    r.number(doc, "", "topSpeedKmh", 10, 400, s.topSpeedKmh);
    r.number(doc, "", "reverseSpeedKmh", 2, 100, s.reverseSpeedKmh);
    r.number(doc, "", "brakeDeceleration", 1, 30, s.brakeDeceleration);
    r.number(doc, "", "maxSteerDegrees", 5, 60, s.maxSteerDegrees);
    r.number(doc, "", "highSpeedSteerDegrees", 1, 60, s.highSpeedSteerDegrees);
    r.number(doc, "", "grip", 0.3f, 50, s.grip);
    r.number(doc, "", "antiRoll", 0, 1e6f, s.antiRoll);
    r.number(doc, "", "selfRighting", 0, 100, s.selfRighting);
    if (const json* su = r.object(doc, "", "suspension")) {
        r.number(*su, "suspension.", "restLength", 0.05f, 1.5f, s.suspensionRestLength);
        r.number(*su, "suspension.", "stiffness", 5, 300, s.suspensionStiffness);
        r.number(*su, "suspension.", "damping", 0.02f, 2, s.suspensionDamping);
        r.number(*su, "suspension.", "travel", 0.02f, 1.5f, s.suspensionTravel);
    }
    r.number(doc, "", "wheelRadius", 0.1f, 1.5f, s.wheelRadius);
    if (const json* ws = r.member(doc, "wheels", "wheels")) {
        if (!ws->is_array() || ws->size() < 3 || ws->size() > 8) {
            r.fail("wheels", "not a list of 3 to 8 wheels");
        } else {
            for (size_t i = 0; i < ws->size() && r.ok(); ++i) {
                std::string prefix = "wheels[" + std::to_string(i) + "].";
                const json& w = (*ws)[i];
                if (!w.is_object()) {
                    r.fail("wheels[" + std::to_string(i) + "]", "not an object");
                    break;
                }
                WheelSpec ws2;
                r.vec3(w, prefix, "position", 20, ws2.position);
                r.flag(w, prefix, "steer", ws2.steer);
                r.flag(w, prefix, "drive", ws2.drive);
                s.wheels.push_back(ws2);
            }
        }
    }
    if (const json* m = r.object(doc, "", "models")) {
        r.text(*m, "models.", "body", s.bodyModel);
        r.text(*m, "models.", "wheel", s.wheelModel);
    }
    if (r.ok() && s.highSpeedSteerDegrees > s.maxSteerDegrees)
        r.fail("highSpeedSteerDegrees", "is larger than maxSteerDegrees");
    if (r.ok() && std::none_of(s.wheels.begin(), s.wheels.end(), [](const WheelSpec& w) { return w.drive; }))
        r.fail("wheels", "no wheel has drive: true");
    if (r.ok() && std::none_of(s.wheels.begin(), s.wheels.end(), [](const WheelSpec& w) { return w.steer; }))
        r.fail("wheels", "no wheel has steer: true");
    if (!r.ok()) {
        error = r.error();
        return false;
    }
    out = std::move(s);
    return true;
}

bool loadVehicleSpec(const std::filesystem::path& assetRoot, std::string_view name, VehicleSpec& out,
                     std::string& error) {
    // The name comes from scene content: keep it a plain file name inside assets/vehicles.
    if (!plainName(name)) {
        error = "vehicle name '" + std::string(name) + "' is not a plain name (letters, digits, _ and -)";
        return false;
    }
    std::filesystem::path file = assetRoot / "vehicles" / (std::string(name) + ".json");
    std::string text;
    if (!readAssetFile(file, text, error)) {
        if (error.empty()) error = file.string() + ": cannot be read";
        return false;
    }
    return parseVehicleSpec(text, file.string(), out, error);
}

} // namespace siren
