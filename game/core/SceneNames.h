#pragma once
// Scene names (assets/scenes/NAME.json) and which one the program opens first. This is the one
// place that decides the first scene.
namespace siren::scenes {

inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kModeSelection = "ModeSelection";
inline constexpr const char* kLevelSelection = "LevelSelection";
inline constexpr const char* kVehicleSelection = "VehicleSelection";
inline constexpr const char* kGamePlay = "GamePlay";
inline constexpr const char* kCutScene = "CutScene";

// The consent panel and the ad wrapper must sit in the first scene: it is the main menu.
inline constexpr const char* kFirstScene = kMainMenu;

} // namespace siren::scenes
