// The World's scenes and copies: a scene's objects built from its data (loaded now, at the end of
// the frame, or read in the background), templates instantiated, and live trees copied. The rest
// of the World (objects, the frame, delayed calls) is in engine/core/World.cpp.
#include "engine/core/World.h"

#include <algorithm>
#include <functional>
#include <thread>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/SceneLoadOp.h"
#include "engine/scene/SceneLoader.h"

namespace siren {

// ---------------------------------------------------------------------------------------------
// Building objects from scene data

namespace {

// Maps each built object's path, such as "Car/Wheel", to the object, so that references written as
// paths in the data can be turned into handles. It lives only for one build.
struct BuildMap {
    std::unordered_map<std::string, GameObject*> byPath;
};

// Turns the path in v.ref into a live handle, and goes through list elements recursively with the
// same field info. An empty ref gives an empty handle. An unknown path is logged and also leaves
// the handle empty, so the rest of the build carries on.
void resolveValue(const World& w, Value& v, const BuildMap& map, const FieldInfo& f, const std::string& file) {
    (void)w;
    if (v.kind == ValueKind::Object || v.kind == ValueKind::Component || v.kind == ValueKind::Binding) {
        v.h = {};
        if (v.ref.empty()) return;
        auto it = map.byPath.find(v.ref);
        if (it == map.byPath.end()) {
            Log::error(file + ": field '" + f.name + "': reference '" + v.ref + "' not found");
            return;
        }
        if (v.kind == ValueKind::Component) {
            // The path names an object, so the field's own type picks which component on it is
            // meant. With no such type, or no such component on the object, the handle stays
            // empty.
            const TypeInfo* want = f.refType ? f.refType() : nullptr;
            Component* c = want ? it->second->getComponent(*want) : nullptr;
            v.h = c ? c->handle() : Handle{};
        } else {
            v.h = it->second->handle();
        }
    }
    for (auto& e : v.list) resolveValue(w, e, map, f, file);
}

} // namespace

// First pass of a build: creates od and its children depth first, and records paths in map and
// components in comps without setting any fields. comps keeps pointers into od, so the data must
// outlive the second pass made by the caller.
static GameObject* buildTree(World& w, const ObjectData& od, GameObject* parent, const std::string& parentPath,
                             BuildMap& map, std::vector<std::pair<Component*, const ComponentData*>>& comps) {
    GameObject* o = w.createObject(od.name, parent);
    std::string path = parentPath.empty() ? od.name : parentPath + "/" + od.name;
    // emplace keeps the first entry, so when two siblings share a name, references to that path
    // reach the one built first.
    map.byPath.emplace(path, o);
    if (!od.tag.empty()) o->setTag(od.tag);
    o->setLocalPosition(od.position);
    o->setLocalRotation(od.rotation);
    o->setLocalScale(od.scale);
    o->setLifetime(od.lifetime);
    // Only an object built without a parent can carry the flag; unloadSceneObjects looks at it on
    // roots alone.
    o->setKeepAcrossLoads(od.keepAcrossLoads && !parent);
    o->setActive(od.active);
    for (auto& cd : od.components) {
        Component* c = o->addComponent(*cd.type);
        if (!c) continue;
        c->setEnabled(cd.enabled);
        comps.emplace_back(c, &cd);
    }
    for (auto& ch : od.children) buildTree(w, ch, o, path, map, comps);
    return o;
}

// Builds one tree in two passes, objects first and fields second, because a field may refer to an
// object that comes later in the data. Paths start at the root's own name even when a parent is
// given, so references are looked up inside the new tree only.
GameObject* World::spawn(const ObjectData& data, GameObject* parent, const std::string& file) {
    BuildMap map;
    std::vector<std::pair<Component*, const ComponentData*>> comps;
    // While the depth is above zero, activation is held back until the fields are set. A spawn
    // nested in another build leaves the count above zero and skips the activation step below.
    ++activationDepth_;
    GameObject* root = buildTree(*this, data, parent, "", map, comps);
    for (auto& [c, cd] : comps)
        for (auto& [f, v] : cd->fields) {
            // Resolve a copy: the data is const and may be a cached template, and each spawn needs
            // handles to its own objects.
            Value val = v;
            resolveValue(*this, val, map, *f, file);
            f->set(*c, val);
        }
    --activationDepth_;
    if (activationDepth_ == 0) {
        root->activeInHierarchy_ = false;
        objectActiveChanged(*root);
    }
    return root;
}

// Replaces the current scene. Systems hear sceneUnloading while the old objects still exist,
// sceneStarting once they are gone but before sceneName_ changes, and sceneLoaded after the new
// roots have been activated.
bool World::loadSceneFromData(const SceneData& data) {
    for (auto& s : systems_) s->sceneUnloading(*this);
    unloadSceneObjects();
    for (auto& s : systems_) s->sceneStarting(*this, data.name);
    sceneName_ = data.name;
    ++sceneLoads_;
    BuildMap map;
    std::vector<std::pair<Component*, const ComponentData*>> comps;
    std::vector<GameObject*> roots;
    ++activationDepth_;
    for (auto& od : data.roots) roots.push_back(buildTree(*this, od, nullptr, "", map, comps));
    // Fields wait until all roots are built, since they share one map and an object under one root
    // may refer to another root's tree.
    for (auto& [c, cd] : comps)
        for (auto& [f, v] : cd->fields) {
            Value val = v;
            resolveValue(*this, val, map, *f, data.file);
            f->set(*c, val);
        }
    --activationDepth_;
    // Every creation step of the scene runs before any start step (those come next frame).
    for (GameObject* r : roots)
        if (objectAt(r->handle_)) objectActiveChanged(*r);
    for (auto& s : systems_) s->sceneLoaded(*this);
    return true;
}

// Destroys every root not marked keepAcrossLoads, then drops the timed destroys and delayed calls
// whose targets no longer exist. Those aimed at surviving objects stay.
void World::unloadSceneObjects() {
    std::vector<Handle> doomed;
    for (Handle h : rootOrder_)
        if (GameObject* o = objectAt(h); o && o->parent_.empty() && !o->keepAcrossLoads_) doomed.push_back(h);
    // Handles are gathered first so that rootOrder_ is not walked during destruction, and each is
    // looked up again because destroying one object may already have removed another.
    for (Handle h : doomed)
        if (GameObject* o = objectAt(h)) destroyNow(*o);
    timedDestroys_.erase(std::remove_if(timedDestroys_.begin(), timedDestroys_.end(),
                                        [&](const TimedDestroy& t) { return objectAt(t.obj) == nullptr; }),
                         timedDestroys_.end());
    for (auto it = invokes_.begin(); it != invokes_.end();) {
        if (!componentAt(it->second.target)) it = invokes_.erase(it);
        else ++it;
    }
    compactLists();
}

// The file is read before anything is unloaded, so a failed read returns false, records the error
// and leaves the current scene running.
bool World::loadSceneNow(const std::string& name) {
    std::string err;
    auto data = readSceneFile(assetRoot_, name, err);
    if (!data) {
        lastLoadError_ = err;
        Log::error("scene '" + name + "' not loaded: " + err);
        return false;
    }
    lastLoadError_.clear();
    return loadSceneFromData(*data);
}

// Only notes the name; advanceSceneLoads does the load. A second call before then replaces the
// first, and an empty name counts as no request.
void World::loadScene(std::string name) { pendingScene_ = std::move(name); }

// A pending loadScene wins over a background load and drops it. Otherwise a background load
// requested in frame 10 is waited for at the end of frame 10 and activated at the end of frame 11.
void World::advanceSceneLoads() {
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        // Cleared before loading, so a loadScene call made during the load is kept for the next
        // pass.
        pendingScene_.clear();
        if (asyncLoad_) dropAsyncLoad("a load of '" + name + "' came first");
        loadSceneNow(name);
    } else if (asyncLoad_) {
        if (time_.frameCount > asyncLoad_->requestFrame_) {
            finishAsyncLoad();
        } else {
            // The request's frame ends: wait for the read, activate at the end of the next frame.
            waitForBackgroundRead();
            asyncLoad_->progress_ = 0.9f;
        }
    }
}

void World::waitForBackgroundRead() {
    if (asyncLoad_ && asyncLoad_->worker_.joinable()) asyncLoad_->worker_.join();
}

// Only one background load exists at a time: while one is running, its op is returned and the new
// name is ignored.
std::shared_ptr<SceneLoadOp> World::loadSceneAsync(std::string name) {
    if (asyncLoad_) return asyncLoad_;
    auto op = std::make_shared<SceneLoadOp>(name);
    auto root = assetRoot_;
    SceneLoadOp* raw = op.get();
    op->requestFrame_ = inFrame_ ? time_.frameCount : time_.frameCount + 1; // between frames: the next one
    // The worker touches only the op's data; progress is set by the main thread at frame ends, so a
    // run sees the same values whatever the machine's speed.
    op->worker_ = std::thread([raw, root, name] {
        // The worker holds a raw pointer, so the op must outlive it. The main thread reads data_
        // and error_ only after joining.
        std::string err;
        raw->data_ = readSceneFile(root, name, err);
        raw->error_ = err;
    });
    asyncLoad_ = op;
    return op;
}

// Needs a load in progress. It joins the worker before letting go of the op, then marks it both
// failed and done so that holders stop waiting.
void World::dropAsyncLoad(const std::string& why) {
    auto op = std::move(asyncLoad_);
    asyncLoad_.reset();
    if (op->worker_.joinable()) op->worker_.join();
    Log::debug("background load of '" + op->sceneName_ + "' dropped: " + why);
    op->failed_ = true;
    op->done_ = true;
}

void World::finishAsyncLoad() {
    // Taken out of asyncLoad_ first, so code run by the scene load can request another background
    // load.
    auto op = std::move(asyncLoad_);
    asyncLoad_.reset();
    if (op->worker_.joinable()) op->worker_.join();
    if (!op->data_) {
        lastLoadError_ = op->error_;
        Log::error("scene '" + op->sceneName_ + "' not loaded: " + op->error_);
        op->failed_ = true;
        op->done_ = true;
        return;
    }
    op->data_->name = op->sceneName_;
    lastLoadError_.clear();
    loadSceneFromData(*op->data_);
    op->progress_ = 1.0f;
    // Set last, so whoever sees done_ after a success finds the new scene's objects already built.
    op->done_ = true;
}

// ---------------------------------------------------------------------------------------------
// Templates and copies

GameObject* World::instantiate(std::string_view templateName, Vec3 position, Quat rotation, GameObject* parent) {
    std::string name(templateName);
    auto it = templateCache_.find(name);
    // Only successful reads are cached, so a template that failed is read again on the next call.
    if (it == templateCache_.end()) {
        std::string err;
        auto data = readTemplateFile(assetRoot_, name, err);
        if (!data) {
            Log::error("template '" + name + "' not loaded: " + err);
            return nullptr;
        }
        it = templateCache_.emplace(name, std::move(data)).first;
    }
    const SceneData& data = *it->second;
    // The copy takes the caller's position and rotation without changing the cached template. They
    // replace the root's local values, so with a parent they are relative to it; the scale stays
    // the template's.
    ObjectData root = data.roots.front();
    root.position = position;
    root.rotation = rotation;
    return spawn(root, parent, data.file);
}

GameObject* World::instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation, GameObject* parent) {
    if (tmpl.empty()) {
        Log::error("instantiate: empty template reference");
        return nullptr;
    }
    return instantiate(tmpl.name, position, rotation, parent);
}

namespace {
// Points handles at the copies when their targets were cloned too. A handle not in the maps is
// kept, so a reference to something outside the cloned tree still reaches the same object.
void remapValue(Value& v, const std::unordered_map<uint64_t, Handle>& objs, const std::unordered_map<uint64_t, Handle>& comps) {
    // Packs slot and generation into one number: slot 3, generation 5 gives 12884901893.
    auto key = [](Handle h) { return (uint64_t(h.slot) << 32) | h.gen; };
    if (v.kind == ValueKind::Object || v.kind == ValueKind::Binding) {
        auto it = objs.find(key(v.h));
        if (it != objs.end()) v.h = it->second;
    } else if (v.kind == ValueKind::Component) {
        auto it = comps.find(key(v.h));
        if (it != comps.end()) v.h = it->second;
    }
    for (auto& e : v.list) remapValue(e, objs, comps);
}
} // namespace

// Copies a live tree in the same two passes as spawn, but takes field values from the source
// components instead of scene data. Both maps must be complete before the fields are remapped, as
// a parent may refer to its child.
GameObject* World::clone(const GameObject& source, Vec3 position, Quat rotation, GameObject* parent) {
    std::unordered_map<uint64_t, Handle> objMap, compMap;
    std::vector<std::pair<const Component*, Component*>> pairs;
    auto key = [](Handle h) { return (uint64_t(h.slot) << 32) | h.gen; };
    ++activationDepth_;
    std::function<GameObject*(const GameObject&, GameObject*)> copy = [&](const GameObject& src, GameObject* par) {
        GameObject* o = createObject(src.name_, par);
        objMap[key(src.handle_)] = o->handle_;
        if (!src.tag_.empty()) o->setTag(src.tag_);
        o->setLocalPosition(src.localPosition_);
        o->setLocalRotation(src.localRotation_);
        o->setLocalScale(src.localScale_);
        o->setLifetime(src.lifetime_);
        o->setActive(src.activeSelf_);
        for (auto& c : src.components_) {
            Component* n = o->addComponent(*c->type_);
            if (!n) continue;
            n->setEnabled(c->enabled_);
            compMap[key(c->handle_)] = n->handle_;
            pairs.emplace_back(c.get(), n);
        }
        for (auto& ch : src.children_)
            if (const GameObject* s = ch.get()) copy(*s, o);
        return o;
    };
    GameObject* root = copy(source, parent);
    // Replaces the local position and rotation that copy took from the source; the children keep
    // their local ones and so follow the root.
    root->setPosition(position);
    root->setRotation(rotation);
    for (auto& [from, to] : pairs)
        for (auto& f : from->type_->fields) {
            Value v = f.get(*from);
            remapValue(v, objMap, compMap);
            f.set(*to, v);
        }
    --activationDepth_;
    if (activationDepth_ == 0) {
        root->activeInHierarchy_ = false;
        objectActiveChanged(*root);
    }
    return root;
}

} // namespace siren
