/*
 * Reads a vehicle file into a VehicleSpec and works out how that vehicle drives. Loading checks
 * the name, reads the text and hands it to the parser, which gathers problems in the JSON document
 * while it fills a local spec. Only when the document has no problem are the driving figures
 * derived and the result handed to the caller. The steering lock is then computed on demand from
 * those derived figures and the wheel positions, so it needs a spec that has been through the
 * derivation.
 */
#include "packages/vehicle/VehicleSpec.h"

#include <algorithm>
#include <cmath>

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
    // Pointer to member, so one loop in parseVehicleSpec can fill whichever field a row names.
    float VehicleSpec::*member;
};

// A new row is read and range-checked without further code, but its key must also stand in the
// matching key list below, or onlyKnownKeys rejects the file that sets it.
const Figure kFigures[] = {
    {"display", "topSpeed", 0, 1, &VehicleSpec::displayTopSpeed},
    {"display", "acceleration", 0, 1, &VehicleSpec::displayAcceleration},
    {"display", "handling", 0, 1, &VehicleSpec::displayHandling},
    {"display", "braking", 0, 1, &VehicleSpec::displayBraking},
    {nullptr, "mass", 50, 50000, &VehicleSpec::mass},
    {nullptr, "reverseSpeedKmh", 2, 100, &VehicleSpec::reverseSpeedKmh},
    {nullptr, "antiRoll", 0, 1e6f, &VehicleSpec::antiRoll},
    {nullptr, "selfRighting", 0, 100, &VehicleSpec::selfRighting},
    {"suspension", "restLength", 0.05f, 1.5f, &VehicleSpec::suspensionRestLength},
    {"suspension", "stiffness", 5, 300, &VehicleSpec::suspensionStiffness},
    {"suspension", "damping", 0.02f, 2, &VehicleSpec::suspensionDamping},
    {"suspension", "travel", 0.02f, 1.5f, &VehicleSpec::suspensionTravel},
    {nullptr, "wheelRadius", 0.1f, 1.5f, &VehicleSpec::wheelRadius},
};

// The keys of each object of the file; anything else is a mistake worth naming.
const char* const kTopLevelKeys[] = {"name", "display", "mass", "reverseSpeedKmh", "antiRoll", "selfRighting",
                                     "suspension", "wheelRadius", "wheels", "models"};
const char* const kDisplayKeys[] = {"topSpeed", "acceleration", "handling", "braking"};
const char* const kSuspensionKeys[] = {"restLength", "stiffness", "damping", "travel"};
const char* const kModelKeys[] = {"body", "wheel"};
const char* const kWheelKeys[] = {"position", "steer", "drive"};
// Keys older files had: the driving figures now follow from the display figures.
const char* const kDerivedKeys[] = {"engineForce", "topSpeedKmh", "brakeDeceleration", "maxSteerDegrees",
                                    "highSpeedSteerDegrees", "grip"};

template <size_t N>
void onlyKnownKeys(const JsonField& object, const char* const (&known)[N]) {
    // The returns inside leave only the lambda, so each member is looked at in turn and every
    // unknown one gets its own problem.
    object.forEachMember([&](const std::string& key, const JsonField& f) {
        for (const char* k : known)
            if (key == k) return;
        for (const char* k : kDerivedKeys)
            if (key == k) {
                f.problem("is no longer read: the driving figures follow from the four display figures");
                return;
            }
        f.problem("is not a key of a vehicle file");
    });
}

// Every figure is required: a missing one is as much an error as a wrong one.
void requiredNumber(const JsonField& f, float lo, float hi, float& out) {
    // On a missing or out-of-range value `out` keeps what it had. The caller doesn't check here:
    // the problem sits in the document, and parseVehicleSpec tests doc.ok() at the end.
    if (auto v = f.required().floating(lo, hi)) out = *v;
}

void requiredText(const JsonField& f, std::string& out) {
    if (auto v = f.required().nonEmptyText()) out = *v;
}

void requiredFlag(const JsonField& f, bool& out) {
    if (auto v = f.required().boolean()) out = *v;
}

void requiredVec3(const JsonField& f, float limit, Vec3& out) {
    // Stops before indexing unless there are exactly three elements; each one is then checked
    // against -limit..limit.
    if (!f.required().expectArray(3, 3, "numbers")) return;
    for (int i = 0; i < 3; ++i)
        if (auto v = f.at(size_t(i)).floating(-limit, limit)) out[i] = *v;
}

} // namespace

// The four figures (0..1) to driving figures: each a straight line through the range a police
// vehicle should cover, from a lorry-like 0 to a superbike-like 1.
void VehicleSpec::deriveDrivingFigures() {
    constexpr float g = 9.81f;
    topSpeedKmh = 90 + 160 * displayTopSpeed;                 // 90 .. 250 km/h
    // Multiplying by the mass makes the pull independent of weight: at 1400 kg and a figure of
    // 0.40 it is 1400 * 6.2 = 8680 N, still 6.2 m/s^2. The mass must therefore be set before this
    // runs.
    engineForce = mass * (3 + 8 * displayAcceleration);       // 3 .. 11 m/s^2 from a standstill
    brakeDeceleration = 5 + 10 * displayBraking;              // 5 .. 15 m/s^2
    maxSteerDegrees = 26 + 20 * displayHandling;              // 26 .. 46 degrees at a crawl
    corneringAcceleration = g * (0.9f + 0.8f * displayHandling); // 0.9 .. 1.7 g at speed
    // A little more than the cornering asks for on the road; grass takes the margin away.
    grip = 1.4f + 1.0f * displayHandling;
}

float VehicleSpec::steerLock(float speed) const {
    float lock = glm::radians(maxSteerDegrees);
    const float v2 = speed * speed;
    // On a circle of radius r the lock is about atan(wheelbase / r), and holding the sideways
    // acceleration a at speed v needs r = v^2 / a. With a 2.5 m wheelbase, 12 m/s^2 and a 35
    // degree maximum, 5 m/s would allow 50 degrees, so 35 stands; 20 m/s allows atan(30 / 400),
    // about 4.3. The threshold avoids dividing by zero at rest, and squaring makes reversing give
    // the same lock.
    if (v2 > 1e-4f) lock = std::min(lock, std::atan(wheelbase() * corneringAcceleration / v2));
    return lock;
}

float VehicleSpec::wheelbase() const {
    if (wheels.empty()) return 2.5f;
    float front = wheels[0].position.z, rear = front;
    for (const WheelSpec& w : wheels) {
        front = std::max(front, w.position.z);
        rear = std::min(rear, w.position.z);
    }
    // The spread of the wheel centres along z: axles at 1.35 and -1.35 give 2.7 m. The floor keeps
    // the lock at speed from shrinking to zero when all wheels share one z.
    return std::max(front - rear, 0.5f);
}

bool parseVehicleSpec(std::string_view text, const std::string& file, VehicleSpec& out, std::string& error) {
    JsonFile doc(file);
    if (!doc.parse(text) || !doc.root().expectObject()) {
        error = doc.firstError();
        return false;
    }
    const JsonField root = doc.root();
    // Filled locally, so a failed parse leaves the caller's `out` as it was.
    VehicleSpec s;
    requiredText(root["name"], s.name);
    onlyKnownKeys(root, kTopLevelKeys);
    // A missing or mistyped section is reported once here; the isObject() tests that follow then
    // skip its contents instead of reporting every key inside it.
    for (const char* section : {"display", "suspension", "models"}) root[section].required().expectObject();
    if (root["display"].isObject()) onlyKnownKeys(root["display"], kDisplayKeys);
    if (root["suspension"].isObject()) onlyKnownKeys(root["suspension"], kSuspensionKeys);
    if (root["models"].isObject()) onlyKnownKeys(root["models"], kModelKeys);
    for (const Figure& f : kFigures) {
        const JsonField place = f.section ? root[f.section] : root;
        if (place.isObject()) requiredNumber(place[f.key], f.lo, f.hi, s.*f.member);
    }
    if (const JsonField ws = root["wheels"]; ws.required().expectArray(3, 8, "wheels")) {
        ws.forEachItem([&](size_t, const JsonField& w) {
            if (!w.expectObject()) return;
            onlyKnownKeys(w, kWheelKeys);
            WheelSpec wheel;
            requiredVec3(w["position"], 20, wheel.position);
            requiredFlag(w["steer"], wheel.steer);
            requiredFlag(w["drive"], wheel.drive);
            // Added even if one of its fields was wrong, since any problem makes the whole parse
            // fail below.
            s.wheels.push_back(wheel);
        });
    }
    if (const JsonField m = root["models"]; m.isObject()) {
        requiredText(m["body"], s.bodyModel);
        requiredText(m["wheel"], s.wheelModel);
    }
    // These checks across wheels wait for an otherwise valid file, as a wheel with a bad flag
    // would make them misleading. If no wheel drives, that problem also makes the steering check
    // skip itself.
    if (doc.ok() && std::none_of(s.wheels.begin(), s.wheels.end(), [](const WheelSpec& w) { return w.drive; }))
        root["wheels"].problem("no wheel has drive: true");
    if (doc.ok() && std::none_of(s.wheels.begin(), s.wheels.end(), [](const WheelSpec& w) { return w.steer; }))
        root["wheels"].problem("no wheel has steer: true");
    if (!doc.ok()) {
        error = doc.firstError();
        return false;
    }
    // Has to follow the figures loop, which supplies the mass and the display figures it works
    // from.
    s.deriveDrivingFigures();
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
        // A reason already given by readAssetFile is kept; this text only fills in when there was
        // none.
        if (error.empty()) error = file.string() + ": cannot be read";
        return false;
    }
    return parseVehicleSpec(text, file.string(), out, error);
}

} // namespace siren
