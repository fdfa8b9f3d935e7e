#pragma once
// The model files of an asset folder (assets/models/), read through the engine's one asset reader
// on first use and kept for the life of the program (one set per asset folder, shared by every
// World on it; main thread only). A MeshRenderer's `model` names a file there
// when it ends in ".glb" ("police_car.glb", "vehicles/van.glb") or when models/NAME.glb exists
// ("police_car"); any other name is a procedural model the renderer builds ("box", "building").
// A file that does not read is one error in the log (the file and what is wrong) and stays a bad
// file: the renderer draws a placeholder for it, and the game plays on.
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/ModelAsset.h"

namespace siren {

class World;

class ModelAssets {
public:
    enum class Kind { Procedural, File, BadFile };
    struct Entry {
        Kind kind = Kind::Procedural;
        std::shared_ptr<const ModelAsset> asset; // Kind::File only
        std::string error;                       // Kind::BadFile only
    };

    explicit ModelAssets(std::filesystem::path assetRoot) : root_(std::move(assetRoot)) {}

    // The set for the world's asset folder.
    static ModelAssets& of(const World& world);
    static ModelAssets& forRoot(const std::filesystem::path& assetRoot);

    // What a model name stands for; reads the file the first time.
    const Entry& lookup(const std::string& name);
    // For tests and tools: a model made in memory, found under `name` from now on.
    void add(const std::string& name, std::shared_ptr<const ModelAsset> asset);
    const std::filesystem::path& assetRoot() const { return root_; }

private:
    std::filesystem::path root_;
    std::unordered_map<std::string, Entry> entries_; // by model name
    std::unordered_map<std::string, Entry> files_;   // by file, which two names may share
};

} // namespace siren
