#include "packages/vehicle/VehicleSpec.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/data/AssetFiles.h"
#include "engine/data/JsonReader.h"

namespace siren {

namespace {

// Every figure of the file, with its range; a section's figures sit in that object.
struct Figure {
    const char* section; // nullptr: at the top level
    const char* key;
    float lo, hi;
    float VehicleSpec::*member;
};

const Figure kFigures[] = {
    {"display", "topSpeed", 0, 1, &VehicleSpec::displayTopSpeed},
    {"display", "acceleration", 0, 1, &VehicleSpec::displayAcceleration},
    {"display", "handling", 0, 1, &VehicleSpec::displayHandling},
    {"display", "braking", 0, 1, &VehicleSpec::displayBraking},
    {nullptr, "mass", 50, 50000, &VehicleSpec::mass},
    {nullptr, "engineForce", 100, 1e6f, &VehicleSpec::engineForce},
    {nullptr, "topSpeedKmh", 10, 400, &VehicleSpec::topSpeedKmh},
    {nullptr, "reverseSpeedKmh", 2, 100, &VehicleSpec::reverseSpeedKmh},
    {nullptr, "brakeDeceleration", 1, 30, &VehicleSpec::brakeDeceleration},
    {nullptr, "maxSteerDegrees", 5, 60, &VehicleSpec::maxSteerDegrees},
    {nullptr, "highSpeedSteerDegrees", 1, 60, &VehicleSpec::highSpeedSteerDegrees},
    {nullptr, "grip", 0.3f, 50, &VehicleSpec::grip},
    {nullptr, "antiRoll", 0, 1e6f, &VehicleSpec::antiRoll},
    {nullptr, "selfRighting", 0, 100, &VehicleSpec::selfRighting},
    {"suspension", "restLength", 0.05f, 1.5f, &VehicleSpec::suspensionRestLength},
    {"suspension", "stiffness", 5, 300, &VehicleSpec::suspensionStiffness},
    {"suspension", "damping", 0.02f, 2, &VehicleSpec::suspensionDamping},
    {"suspension", "travel", 0.02f, 1.5f, &VehicleSpec::suspensionTravel},
    {nullptr, "wheelRadius", 0.1f, 1.5f, &VehicleSpec::wheelRadius},
};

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
    for (const char* section : {"display", "suspension", "models"}) root[section].required().expectObject();
    for (const Figure& f : kFigures) {
        const JsonField place = f.section ? root[f.section] : root;
        if (place.isObject()) requiredNumber(place[f.key], f.lo, f.hi, s.*f.member);
    }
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
    if (const JsonField m = root["models"]; m.isObject()) {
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
