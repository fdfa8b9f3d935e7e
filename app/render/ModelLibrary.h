#pragma once
// The models the renderer draws. Procedural builders by name ("box", "car_body", "person", ...),
// each built once, on first use; an unknown name gives the "box" model and one log line for that
// name. Model files (ModelAsset) are turned into drawable parts once per file; a file that did not
// load is drawn as the placeholder (a magenta box standing on the object's origin).
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/render/ModelData.h"

namespace siren {

class MeshRenderer;

class ModelLibrary {
public:
    ModelLibrary();

    // The procedural model of that name, or the box (logged once per unknown name).
    const ModelData& get(const std::string& name);
    // What a MeshRenderer draws: its model file, the placeholder for a bad file, or a procedural model.
    const ModelData& forRenderer(const MeshRenderer& renderer);
    // The drawable parts of a model file (kept while the library lives).
    const ModelData& fromAsset(const ModelAsset& asset);
    const ModelData& placeholder() const { return placeholder_; }
    bool has(const std::string& name) const { return builders_.count(name) != 0; }
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::function<ModelData()>> builders_;
    std::map<std::string, ModelData> built_;
    std::unordered_map<const ModelAsset*, ModelData> fromFiles_;
    ModelData placeholder_;
    std::set<std::string> reportedUnknown_;
};

// The builders, by group.
void addPrimitiveModels(std::map<std::string, std::function<ModelData()>>& out);
void addVehicleModels(std::map<std::string, std::function<ModelData()>>& out);
void addCityModels(std::map<std::string, std::function<ModelData()>>& out);

} // namespace siren
