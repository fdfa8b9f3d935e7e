/*
 * Turns model names into cached results: a loaded file, a file that failed, or a procedural name.
 * lookup tries the cache by name, then the cache by file, and reads the disk last. Failures are
 * stored like successes, so asking again for a bad name neither reads nor logs again. add writes
 * straight into the cache by name and so takes precedence over a file.
 */
#include "engine/render/ModelAssets.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/AssetFiles.h"
#include "engine/render/GltfLoader.h"
#include "engine/scene/SceneLoader.h"

namespace siren {

namespace {

// A model name may name a file under models/ and nothing else.
bool safeModelPath(const std::string& name) {
    if (name.empty() || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    std::filesystem::path p(name);
    if (p.is_absolute()) return false;
    for (const auto& part : p)
        if (part == ".." || part == ".") return false;
    return true;
}

bool endsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

ModelAssets& ModelAssets::of(const World& world) { return forRoot(world.assetRoot()); }

ModelAssets& ModelAssets::forRoot(const std::filesystem::path& assetRoot) {
    static std::map<std::filesystem::path, std::unique_ptr<ModelAssets>> sets;
    // A folder seen for the first time gets a null pointer here, which the next line fills.
    std::unique_ptr<ModelAssets>& set = sets[assetRoot];
    if (!set) set = std::make_unique<ModelAssets>(assetRoot);
    return *set;
}

void ModelAssets::add(const std::string& name, std::shared_ptr<const ModelAsset> asset) {
    Entry e;
    e.kind = Kind::File;
    e.asset = std::move(asset);
    // Replaces an earlier entry of that name; a MeshRenderer that has already looked it up keeps
    // the asset it holds.
    entries_[name] = std::move(e);
}

const ModelAssets::Entry& ModelAssets::lookup(const std::string& name) {
    auto it = entries_.find(name);
    if (it != entries_.end()) return it->second;
    Entry e;
    if (safeModelPath(name)) {
        std::filesystem::path file = root_ / "models" / name;
        // The ending alone makes "crate.glb" a file, so a missing one is a bad file; plain "crate"
        // without models/crate.glb is procedural.
        bool named = endsWith(name, ".glb");
        if (!named) {
            file += ".glb";
            named = assetExists(file);
        }
        if (named) {
            auto known = files_.find(file.string());
            // "van" and "van.glb" share one asset, whose name stays the one it was first loaded
            // under.
            if (known != files_.end()) return entries_.emplace(name, known->second).first->second;
            std::string bytes, error;
            std::shared_ptr<ModelAsset> asset;
            if (readAssetFile(file, bytes, error)) asset = readGlbModel(bytes, file.string(), error);
            if (asset) {
                // Set before the move into the entry, which holds the asset as const.
                asset->name = name;
                e.kind = Kind::File;
                e.asset = std::move(asset);
            } else {
                e.kind = Kind::BadFile;
                e.error = error;
                Log::error("model '" + printableForLog(name) + "' is drawn as a placeholder: " + error);
            }
            files_.emplace(file.string(), e);
        }
    } else if (endsWith(name, ".glb")) {
        e.kind = Kind::BadFile;
        e.error = "model '" + printableForLog(name) + "' is not a file under the models folder";
        Log::error(e.error);
    }
    // References to elements of an unordered_map survive later insertions, so callers may hold the
    // entry while other names are added.
    return entries_.emplace(name, std::move(e)).first->second;
}

} // namespace siren
