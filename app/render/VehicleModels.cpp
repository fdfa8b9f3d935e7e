// Vehicle bodies stand on the ground under their centre and face +Z. Material slots:
// 0 paint, 1 glass, 2 trim (bumpers, lamps). Wheels turn about X: slot 0 tyre, 1 hub.
// The light bar: slot 0 base, 1 left lamp, 2 right lamp (the siren swaps those two).
#include "app/render/ModelBuilder.h"
#include "app/render/ModelLibrary.h"

namespace siren {

namespace {

struct BodyShape {
    float width, length;
    float bottom, beltline;   // paint from bottom to beltline
    float cabinTop;           // glass band up to here, roof on top
    float cabinLength, cabinShift;
};

ModelData body(const char* name, const BodyShape& s) {
    ModelBuilder b(name);
    float lowH = s.beltline - s.bottom;
    b.slot(0).box({0, s.bottom + lowH * 0.5f, 0}, {s.width, lowH, s.length});
    float glassH = s.cabinTop - s.beltline;
    b.slot(0).box({0, s.cabinTop + 0.04f, s.cabinShift}, {s.width * 0.92f, 0.08f, s.cabinLength});
    b.slot(1).box({0, s.beltline + glassH * 0.5f, s.cabinShift}, {s.width * 0.9f, glassH, s.cabinLength * 0.96f});
    float front = s.length * 0.5f, bumperY = s.bottom + 0.12f;
    b.slot(2).box({0, bumperY, front + 0.04f}, {s.width * 1.02f, 0.16f, 0.1f});
    b.box({0, bumperY, -front - 0.04f}, {s.width * 1.02f, 0.16f, 0.1f});
    float lampY = s.bottom + lowH * 0.65f, lampX = s.width * 0.32f;
    for (float x : {-lampX, lampX}) {
        b.box({x, lampY, front + 0.01f}, {0.34f, 0.14f, 0.04f});
        b.box({x, lampY, -front - 0.01f}, {0.3f, 0.12f, 0.04f});
    }
    return b.build();
}

ModelData bike() {
    ModelBuilder b("bike_body");
    b.slot(0).box({0, 0.62f, 0.1f}, {0.34f, 0.36f, 1.1f});   // tank and frame
    b.box({0, 0.5f, -0.55f}, {0.28f, 0.2f, 0.5f});
    b.slot(1).box({0, 0.86f, -0.25f}, {0.3f, 0.1f, 0.6f});   // seat
    b.slot(2).box({0, 1.02f, 0.58f}, {0.7f, 0.05f, 0.05f});  // handlebar
    b.box({0, 0.78f, 0.62f}, {0.06f, 0.5f, 0.06f});
    b.box({0, 0.72f, 0.72f}, {0.18f, 0.14f, 0.06f});         // lamp
    return b.build();
}

ModelData wheel() {
    ModelBuilder b("wheel");
    b.transform(glm::rotate(Mat4(1), glm::radians(90.0f), Vec3(0, 0, 1)));
    // Every car has four: few sides, most of them are small on screen.
    b.slot(0).cylinder({0, 0, 0}, 0.35f, 0.25f, 12);
    b.slot(1).cylinder({0, 0, 0}, 0.2f, 0.27f, 8);
    return b.build();
}

ModelData lightBar() {
    ModelBuilder b("light_bar");
    b.slot(0).box({0, 0.05f, 0}, {1.2f, 0.1f, 0.3f});
    b.slot(1).box({-0.3f, 0.16f, 0}, {0.52f, 0.13f, 0.26f});
    b.slot(2).box({0.3f, 0.16f, 0}, {0.52f, 0.13f, 0.26f});
    return b.build();
}

} // namespace

void addVehicleModels(std::map<std::string, std::function<ModelData()>>& out) {
    out["car_body"] = [] { return body("car_body", {1.8f, 4.4f, 0.3f, 1.0f, 1.45f, 2.2f, -0.2f}); };
    out["van_body"] = [] { return body("van_body", {1.95f, 4.9f, 0.35f, 1.3f, 2.1f, 3.6f, -0.5f}); };
    out["jeep_body"] = [] { return body("jeep_body", {1.9f, 4.2f, 0.45f, 1.25f, 1.85f, 2.6f, -0.5f}); };
    out["bus_body"] = [] { return body("bus_body", {2.5f, 11.0f, 0.4f, 1.5f, 2.7f, 10.6f, 0}); };
    out["bike_body"] = bike;
    out["wheel"] = wheel;
    out["light_bar"] = lightBar;
}

} // namespace siren
