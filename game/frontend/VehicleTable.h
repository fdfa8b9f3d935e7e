#pragma once
// The vehicles of the selection: ownership key, price and the four figures its sliders show
// (top speed, acceleration, handling, braking). The first five are the gameplay scene's vehicles and
// their figures match assets/vehicles/*.json.
#include <array>
#include <cstdint>

namespace siren {

struct VehicleEntry {
    int32_t price;       // 0: always owned
    const char* priceText;
    std::array<float, 4> sliders;
};

inline constexpr std::array<VehicleEntry, 10> kVehicleTable{{
    {0, "", {0.33f, 0.40f, 0.44f, 0.30f}},
    {2000, "Price is 2000", {0.27f, 0.45f, 0.33f, 0.28f}},
    {4000, "Price is 4000", {0.50f, 0.45f, 0.66f, 0.50f}},
    {6000, "Price is 6000", {0.55f, 0.40f, 0.54f, 0.60f}},
    {8000, "Price is 8000", {0.60f, 0.50f, 0.40f, 0.57f}},
    {12000, "Price is 12000", {0.64f, 0.57f, 0.55f, 0.60f}},
    {16000, "Price is 16000", {0.75f, 0.65f, 0.50f, 0.70f}},
    {25000, "Price is 25000", {0.75f, 0.60f, 0.60f, 0.70f}},
    {35000, "Price is 35000", {0.90f, 0.70f, 0.75f, 0.90f}},
    {50000, "Price is 50000", {0.95f, 0.80f, 0.85f, 0.90f}},
}};

} // namespace siren
