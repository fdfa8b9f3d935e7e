#include "app/render/ModelLibrary.h"

#include "engine/core/Log.h"

namespace siren {

ModelLibrary::ModelLibrary() {
    addPrimitiveModels(builders_);
    addVehicleModels(builders_);
    addCityModels(builders_);
}

const ModelData& ModelLibrary::get(const std::string& name) {
    auto it = built_.find(name);
    if (it != built_.end()) return it->second;
    auto b = builders_.find(name);
    if (b == builders_.end()) {
        if (reportedUnknown_.insert(name).second)
            Log::warning("renderer: unknown model '" + name + "', drawing a box instead");
        return get("box");
    }
    return built_.emplace(name, b->second()).first->second;
}

std::vector<std::string> ModelLibrary::names() const {
    std::vector<std::string> out;
    for (auto& [n, _] : builders_) out.push_back(n);
    return out;
}

} // namespace siren
