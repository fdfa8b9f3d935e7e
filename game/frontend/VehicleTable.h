#pragma once
// The vehicles of the selection, in its order (activeCharacter 1 to 10): ownership key, price, the
// vehicle file that tunes it (assets/vehicles/NAME.json) and the four figures its sliders show (top
// speed, acceleration, handling, braking). The figures are the file's own: the vehicle drives by
// them, so a slider never tells what the vehicle does not do. Each vehicle k >= 2 is owned under the
// key "car" followed by k - 1.
#include <array>
#include <cstdint>

namespace siren {

struct VehicleEntry {
    int32_t price;       // 0: always owned
    const char* priceText;
    const char* vehicle; // assets/vehicles/<vehicle>.json, and the gameplay scene's vehicle k
    std::array<float, 4> sliders;
};

inline constexpr std::array<VehicleEntry, 10> kVehicleTable{{
    {0, "", "policeCar", {0.33f, 0.40f, 0.44f, 0.30f}},
    {2000, "Price is 2000", "policeJeep", {0.27f, 0.45f, 0.33f, 0.28f}},
    {4000, "Price is 4000", "policeBus", {0.50f, 0.45f, 0.30f, 0.50f}},
    {6000, "Price is 6000", "policeCar2", {0.55f, 0.40f, 0.54f, 0.60f}},
    {8000, "Price is 8000", "policeSportsCar", {0.60f, 0.50f, 0.40f, 0.57f}},
    {12000, "Price is 12000", "policeSedan2", {0.64f, 0.57f, 0.55f, 0.60f}},
    {16000, "Price is 16000", "policePickup", {0.52f, 0.55f, 0.31f, 0.45f}},
    {25000, "Price is 25000", "policeMinibus", {0.30f, 0.30f, 0.22f, 0.35f}},
    {35000, "Price is 35000", "policeArmoured", {0.22f, 0.28f, 0.15f, 0.32f}},
    {50000, "Price is 50000", "policeMotorbike", {0.95f, 0.80f, 0.85f, 0.90f}},
}};

} // namespace siren
