#pragma once
// Reads scene files (assets/scenes/NAME.json) and templates (assets/templates/NAME.json).
//
// File format (JSON):
//   { "objects": [ OBJECT, ... ] }                      a scene
//   OBJECT                                              a template (one root object)
//   OBJECT = { "name": "Car", "tag": "Vehicle", "active": true, "keepAcrossLoads": false,
//              "lifetime": "scene" | "ambient" | "mission" | "player",
//              "position": [x,y,z], "rotation": [pitch,yaw,roll] degrees or [x,y,z,w],
//              "scale": [x,y,z] or s,
//              "components": [ { "type": "Timer", "enabled": true, "timeLeft": 90, ... } ],
//              "children": [ OBJECT, ... ],
//              "template": "TrafficCar" }   built from a template; the keys given here override it,
//                                           component entries of a type the template root already
//                                           has patch its fields, others are added
//   Field values: bool, integer, number, "text", [x,y] [x,y,z], colours [r,g,b(,a)] or "#rrggbb(aa)",
//   references { "ref": "Root/Child" } (in a template: relative to its root, "." is the root),
//   templates "Name", bindings { "target": "Path", "type": "GamePlayManager", "op": "pauseGame",
//   "arg": 1 }, lists [ ... ]. null leaves a reference empty.
// Every error names the file, the object path, the component and the field.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/data/AssetFiles.h" // readAssetFile, for the loaders that include this header for it
#include "engine/scene/SceneData.h"

namespace siren {

std::shared_ptr<SceneData> readSceneFile(const std::filesystem::path& assetRoot, const std::string& sceneName,
                                         std::string& error);
std::shared_ptr<SceneData> readTemplateFile(const std::filesystem::path& assetRoot, const std::string& templateName,
                                            std::string& error);
// For tests and tools: parse text as a scene (isTemplate false) or a template.
std::shared_ptr<SceneData> parseSceneText(std::string_view text, const std::string& fileForErrors,
                                          const std::filesystem::path& assetRoot, bool isTemplate, std::string& error);

} // namespace siren
