#include "packages/vehicle/VehicleSpec.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/data/AssetFiles.h"
#include "engine/data/JsonReader.h"

namespace siren {

namespace {

// Every figure is required: a missing one is as much an error as a wrong one.
void requiredNumber(const JsonField& f, float lo, float hi, float& out) {
    if (auto v = f.required().floating(lo, hi)) out = *v;
}

void requiredText(const JsonField& f, std::string& out) {
    if (auto v = f.required().nonEmptyText()) out = *v;
}

void requiredFlag(const JsonField& f, bool& out) {
    if (auto v = f.required().boolean()) out = *v;
}

void requiredVec3(const JsonField& f, float limit, Vec3& out) {
    if (!f.required().expectArray(3, 3, "numbers")) return;
    for (int i = 0; i < 3; ++i)
        if (auto v = f.at(size_t(i)).floating(-limit, limit)) out[i] = *v;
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
    JsonFile doc(file);
    if (!doc.parse(text) || !doc.root().expectObject()) {
        error = doc.firstError();
        return false;
    }
    const JsonField root = doc.root();
    VehicleSpec s;
    requiredText(root["name"], s.name);
    if (const JsonField d = root["display"]; d.required().expectObject()) {
        requiredNumber(d["topSpeed"], 0, 1, s.displayTopSpeed);
        requiredNumber(d["acceleration"], 0, 1, s.displayAcceleration);
        requiredNumber(d["handling"], 0, 1, s.displayHandling);
        requiredNumber(d["braking"], 0, 1, s.displayBraking);
    }
    requiredNumber(root["mass"], 50, 50000, s.mass);
    requiredNumber(root["engineForce"], 100, 1e6f, s.engineForce);
    requiredNumber(root["topSpeedKmh"], 10, 400, s.topSpeedKmh);
    requiredNumber(root["reverseSpeedKmh"], 2, 100, s.reverseSpeedKmh);
    requiredNumber(root["brakeDeceleration"], 1, 30, s.brakeDeceleration);
    requiredNumber(root["maxSteerDegrees"], 5, 60, s.maxSteerDegrees);
    requiredNumber(root["highSpeedSteerDegrees"], 1, 60, s.highSpeedSteerDegrees);
    requiredNumber(root["grip"], 0.3f, 50, s.grip);
    requiredNumber(root["antiRoll"], 0, 1e6f, s.antiRoll);
    requiredNumber(root["selfRighting"], 0, 100, s.selfRighting);
    if (const JsonField su = root["suspension"]; su.required().expectObject()) {
        requiredNumber(su["restLength"], 0.05f, 1.5f, s.suspensionRestLength);
        requiredNumber(su["stiffness"], 5, 300, s.suspensionStiffness);
        requiredNumber(su["damping"], 0.02f, 2, s.suspensionDamping);
        requiredNumber(su["travel"], 0.02f, 1.5f, s.suspensionTravel);
    }
    requiredNumber(root["wheelRadius"], 0.1f, 1.5f, s.wheelRadius);
    if (const JsonField ws = root["wheels"]; ws.required().expectArray(3, 8, "wheels")) {
        ws.forEachItem([&](size_t, const JsonField& w) {
            if (!w.expectObject()) return;
            WheelSpec wheel;
            requiredVec3(w["position"], 20, wheel.position);
            requiredFlag(w["steer"], wheel.steer);
            requiredFlag(w["drive"], wheel.drive);
            s.wheels.push_back(wheel);
        });
    }
    if (const JsonField m = root["models"]; m.required().expectObject()) {
        requiredText(m["body"], s.bodyModel);
        requiredText(m["wheel"], s.wheelModel);
    }
    if (doc.ok() && s.highSpeedSteerDegrees > s.maxSteerDegrees)
        root["highSpeedSteerDegrees"].problem("is larger than maxSteerDegrees");
    if (doc.ok() && std::none_of(s.wheels.begin(), s.wheels.end(), [](const WheelSpec& w) { return w.drive; }))
        root["wheels"].problem("no wheel has drive: true");
    if (doc.ok() && std::none_of(s.wheels.begin(), s.wheels.end(), [](const WheelSpec& w) { return w.steer; }))
        root["wheels"].problem("no wheel has steer: true");
    if (!doc.ok()) {
        error = doc.firstError();
        return false;
    }
    out = std::move(s);
    return true;
}

bool loadVehicleSpec(const std::filesystem::path& assetRoot, std::string_view name, VehicleSpec& out,
                     std::string& error) {
    // The name comes from scene content: keep it a plain file name inside assets/vehicles.
    if (!isPlainAssetName(name)) {
        error = "vehicle name '" + printableForLog(name, 60) + "' is not a plain name (" + kPlainAssetNameRule + ")";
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
