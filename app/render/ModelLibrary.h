#pragma once
// Named model builders: "box", "car_body", "person", ... Each model is built once, on first use.
// An unknown name gives the "box" model and one log line for that name.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/render/ModelData.h"

namespace siren {

class ModelLibrary {
public:
    ModelLibrary();

    // The model of that name, or the box (logged once per unknown name).
    const ModelData& get(const std::string& name);
    bool has(const std::string& name) const { return builders_.count(name) != 0; }
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::function<ModelData()>> builders_;
    std::map<std::string, ModelData> built_;
    std::set<std::string> reportedUnknown_;
};

// The builders, by group.
void addPrimitiveModels(std::map<std::string, std::function<ModelData()>>& out);
void addVehicleModels(std::map<std::string, std::function<ModelData()>>& out);
void addCityModels(std::map<std::string, std::function<ModelData()>>& out);

} // namespace siren
