#pragma once
// The World owns every object and component, the clock, the delayed calls and routines, and the
// scene that is loaded. One World is current at a time (handles resolve through it).
//
// One frame (World::frame), in this order:
//   1. input sampled; systems' beginFrame (e.g. SDK event queues drained)
//   2. time: real step clamped to 0.1 s; game step = real step x time scale
//   3. start steps of components that became active since the last frame, in creation order
//   4. fixed steps of 1/60 s of game time (none while the time scale is 0): systems' fixedStep
//      (the physics bridge pushes moved poses, steps Bullet, pulls poses, dispatches contacts)
//   5. update()
//   6. delayed calls that are due (by due time, then scheduling order); then routines whose wait is over
//   7. animation pass: onAnimatorIK() on objects with an Animator
//   8. lateUpdate(); systems' afterLateUpdate
//   9. end of frame: deferred destroys, then a pending scene load
// Rendering (desktop only) happens after frame() returns.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"

namespace siren {

class Platform;
class PreferenceStore;
struct SceneData;
struct ObjectData;
class SceneLoadOp;

// Engine-wide services that step with the frame (physics, SDK queues, ...).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void beginFrame(World&) {}
    virtual void fixedStep(World&, float /*dt*/) {}
    virtual void afterLateUpdate(World&) {}
    virtual void endFrame(World&) {}
    virtual void sceneUnloading(World&) {} // before the old scene's objects are destroyed
    // The old scene is gone (only kept objects remain); nothing of the new one exists yet.
    virtual void sceneStarting(World&, const std::string& /*name*/) {}
    virtual void sceneLoaded(World&) {}    // after the new scene's creation steps
};

// The frame phases, for tests that record the order of calls.
enum class FramePhase { Input, Time, Start, Fixed, Update, Delayed, Animation, LateUpdate, EndOfFrame };

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* current();
    void makeCurrent();

    // ---- services (set by the program; tests set what they need) ----
    void setPlatform(Platform* p) { platform_ = p; }
    Platform* platform() const { return platform_; }
    void setPrefs(PreferenceStore* p) { prefs_ = p; }
    PreferenceStore* prefs() const { return prefs_; }
    void setAssetRoot(std::filesystem::path root) { assetRoot_ = std::move(root); }
    const std::filesystem::path& assetRoot() const { return assetRoot_; }

    template <class S, class... Args>
    S* addSystem(Args&&... args) {
        auto s = std::make_unique<S>(std::forward<Args>(args)...);
        S* raw = s.get();
        systemIndex_[std::type_index(typeid(S))] = raw;
        systems_.push_back(std::move(s));
        return raw;
    }
    template <class S>
    S* system() const {
        auto it = systemIndex_.find(std::type_index(typeid(S)));
        return it == systemIndex_.end() ? nullptr : static_cast<S*>(it->second);
    }

    // ---- the frame ----
    void frame(const InputState& input, float realDeltaSeconds);
    const Time& time() const { return time_; }
    float timeScale() const { return time_.timeScale; }
    void setTimeScale(float s);
    const Input& input() const { return input_; }
    Input& input() { return input_; } // systems that take a press for themselves (Input::consume)
    uint64_t frameCount() const { return time_.frameCount; }
    // True from the start of frame() to its end: what happens outside comes from the program around
    // the world (a click on the UI, an automation command), not from the world's own steps.
    bool inFrame() const { return inFrame_; }
    // Puts the clock where a recorded run found it (replays); only between frames.
    void setClock(const Time& t) { time_ = t; }
    // Told of every button click (Button::click), inside frames or not; one listener at most.
    void setClickListener(std::function<void(Component& button)> f) { clickListener_ = std::move(f); }
    void notifyClick(Component& button) {
        if (clickListener_) clickListener_(button);
    }
    void setPhaseObserver(std::function<void(FramePhase)> f) { phaseObserver_ = std::move(f); }
    // Runs onApplicationQuit on every component (the program calls it once when quitting).
    void applicationQuit();
    // Runs onApplicationPause on every component (the program calls it as the app is hidden and shown).
    void applicationPause(bool paused);
    // Tears every object down now, kept ones too, with their onDisable/onDestroy steps (shutdown).
    void destroyAllNow();

    // ---- objects ----
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // Takes effect at the end of the frame (after `seconds` of game time when given).
    void destroy(GameObject* obj, float seconds = 0);
    // A component alone: removed at the end of the frame.
    void destroy(Component* c);
    GameObject* find(std::string_view path) const;             // "Root/Child"; roots of all scenes
    GameObject* findWithTag(std::string_view tag) const;       // first active object with the tag
    std::vector<GameObject*> findAllWithTag(std::string_view tag, bool includeInactive = false) const;
    std::vector<GameObject*> roots() const;
    size_t objectCount() const { return liveObjects_; }
    // The first (in creation order) component of class T. Both searches by class are cheap while no
    // component comes or goes (see componentsCastableTo); each change costs one scan of every component.
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (Component* c : componentsCastableTo<T>())
            if (usable(*c, includeInactive)) return static_cast<T*>(c);
        return nullptr;
    }
    // In creation order (the renderer and the UI ask every frame).
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : componentsCastableTo<T>())
            if (usable(*c, includeInactive)) out.push_back(static_cast<T*>(c));
        return out;
    }
    // Changes whenever which components are usable may have changed: one added or removed, enabled
    // or disabled, an object activated, deactivated or marked for destruction. A system keeping its
    // own list of components need not look at their states again while it stays the same.
    uint64_t usableVersion() const { return usableVersion_; }
    std::vector<Component*> allComponents(bool includeInactive) const;
    std::vector<Component*> componentsOfType(const TypeInfo& type, bool includeInactive) const;

    // ---- templates and copies ----
    // Deep copy of a template (assets/templates/NAME.json); references inside it point into the copy.
    // Returns null (with a log line naming the file and field) when the template cannot be loaded.
    GameObject* instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation, GameObject* parent = nullptr);
    GameObject* instantiate(std::string_view templateName, Vec3 position, Quat rotation, GameObject* parent = nullptr);
    // Deep copy of a live object tree, through the described fields of its components.
    GameObject* clone(const GameObject& source, Vec3 position, Quat rotation, GameObject* parent = nullptr);
    GameObject* spawn(const ObjectData& data, GameObject* parent, const std::string& fileForErrors);

    // ---- scenes ----
    // Takes effect at the end of the current frame; code after the request still runs.
    void loadScene(std::string name);
    // Reads and checks the file on a worker thread during the rest of this frame; the end of this
    // frame waits for the read (progress 0.9), the end of the next one activates the scene (1). A
    // plain loadScene requested meanwhile wins and ends the background load as failed.
    std::shared_ptr<SceneLoadOp> loadSceneAsync(std::string name);
    const std::shared_ptr<SceneLoadOp>& currentAsyncLoad() const { return asyncLoad_; }
    // Loads at once (tests, program start). False when the file has an error (logged, old scene kept).
    bool loadSceneNow(const std::string& name);
    bool loadSceneFromData(const SceneData& data);
    const std::string& activeSceneName() const { return sceneName_; }
    // Counts scene activations (a reload of the same scene too): what was drawn of an older count is stale.
    uint64_t sceneLoads() const { return sceneLoads_; }
    bool sceneLoadPending() const { return !pendingScene_.empty() || asyncLoad_ != nullptr; }
    const std::string& lastLoadError() const { return lastLoadError_; }

    // ---- internals used by components (not for game code) ----
    void scheduleInvoke(Component& c, std::string_view op, double delay, double interval, bool repeating);
    void cancelInvokes(const Component& c, std::string_view op);
    bool hasInvoke(const Component& c, std::string_view op) const;
    size_t pendingInvokes() const { return invokes_.size(); }
    void routineStarted(Component& c);
    void retireRoutines(std::vector<Routine>&& routines);
    void componentEnabledChanged(Component& c);
    void objectActiveChanged(GameObject& o);
    void tagChanged(GameObject& o, const std::string& oldTag);
    // Watched objects whose world pose changed (GameObject::watchPose), in the order they changed;
    // each is off the list once taken, until it changes again.
    void poseChanged(GameObject& o) { poseChanges_.push_back(o.handle()); }
    std::vector<Handle> takePoseChanges();
    void registerComponent(Component& c);
    // Hot: every Ref resolves through these.
    GameObject* objectAt(Handle h) const {
        if (h.gen == 0 || h.slot >= objects_.size()) return nullptr;
        const ObjectSlot& s = objects_[h.slot];
        if (s.gen != h.gen || !s.obj || !s.obj->alive_) return nullptr;
        return s.obj.get();
    }
    Component* componentAt(Handle h) const {
        if (h.gen == 0 || h.slot >= components_.size()) return nullptr;
        const ComponentSlot& s = components_[h.slot];
        return s.gen == h.gen ? s.ptr : nullptr;
    }
    // Cap on delayed calls run in one frame; a runaway chain is cut with an error.
    static constexpr int kMaxInvokesPerFrame = 100000;

private:
    struct ObjectSlot {
        std::unique_ptr<GameObject> obj;
        uint32_t gen = 1;
    };
    struct ComponentSlot {
        Component* ptr = nullptr;
        uint32_t gen = 1;
        uint32_t typeIndex = 0; // TypeInfo::index of its class, while ptr is set
    };
    struct InvokeKey {
        double due;
        uint64_t seq;
        bool operator<(const InvokeKey& o) const { return due < o.due || (due == o.due && seq < o.seq); }
    };
    struct InvokeEntry {
        Handle target;
        const OpInfo* op;
        std::string name;
        double interval;
        bool repeating;
    };
    struct TimedDestroy {
        double due;
        Handle obj;
    };

    void runStarts();
    void runUpdates();
    void runDelayed();
    void runRoutines();
    void runAnimation();
    void runLateUpdates();
    void endOfFrame();
    // Every registered component that is a T, in creation order, whatever its state; rebuilt after
    // components were added or removed.
    template <class T>
    const std::vector<Component*>& componentsCastableTo() const {
        TypeCache& cache = typeCaches_[std::type_index(typeid(T))];
        if (cache.version != componentSetVersion_) {
            cache.list.clear();
            // Whether a class is a T is asked once per class: the slots know their component's class,
            // so the scan reads the slot array alone.
            for (auto& s : components_) {
                if (!s.ptr) continue;
                if (s.typeIndex >= cache.isT.size()) cache.isT.resize(s.typeIndex + 1, kUnknown);
                int8_t& known = cache.isT[s.typeIndex];
                if (known == kUnknown) known = dynamic_cast<T*>(s.ptr) ? kYes : kNo;
                if (known == kYes) cache.list.push_back(s.ptr);
            }
            sortBySerial(cache.list);
            cache.version = componentSetVersion_;
        }
        return cache.list;
    }
    // Into creation order (they mostly come in it already).
    static void sortBySerial(std::vector<Component*>& list);
    static bool usable(const Component& c, bool includeInactive) {
        return c.owner_->alive_ && !c.owner_->destroyPending_ && (includeInactive || c.isActiveAndEnabled());
    }
    void phase(FramePhase p) {
        if (phaseObserver_) phaseObserver_(p);
    }
    void activateComponent(Component& c);
    void deactivateComponent(Component& c);
    void propagateActive(GameObject& o, bool parentActive);
    void destroyNow(GameObject& o);
    void freeObject(GameObject& o);
    void unloadSceneObjects();
    void compactLists();
    void finishAsyncLoad();
    void dropAsyncLoad(const std::string& why);
    // End of frame: a requested scene load takes effect, or a background one moves on a step.
    void advanceSceneLoads();
    // Until the background read of a scene (if one runs) has finished.
    void waitForBackgroundRead();

    Time time_;
    Input input_;
    Platform* platform_ = nullptr;
    PreferenceStore* prefs_ = nullptr;
    std::filesystem::path assetRoot_ = "assets";
    World* previousCurrent_ = nullptr;
    std::function<void(FramePhase)> phaseObserver_;
    std::function<void(Component&)> clickListener_;

    std::vector<ObjectSlot> objects_;
    std::vector<uint32_t> freeObjectSlots_;
    std::vector<ComponentSlot> components_;
    std::vector<uint32_t> freeComponentSlots_;
    // Bumped whenever a component is registered or released; the type caches compare it.
    uint64_t componentSetVersion_ = 1;
    // Starts apart in every World, so that a version seen in one never names a state of another.
    static uint64_t firstUsableVersion();
    uint64_t usableVersion_ = firstUsableVersion();
    static constexpr int8_t kUnknown = -1, kNo = 0, kYes = 1;
    struct TypeCache {
        uint64_t version = 0;
        std::vector<Component*> list;
        std::vector<int8_t> isT; // by TypeInfo::index
    };
    mutable std::unordered_map<std::type_index, TypeCache> typeCaches_;
    size_t liveObjects_ = 0;
    uint64_t nextObjectSerial_ = 1;
    uint64_t nextComponentSerial_ = 1;
    std::vector<Handle> rootOrder_; // roots in creation order (pruned lazily)

    // Looked up by string_view without making a string (a tag search runs for every car every frame).
    struct TagHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<Handle>, TagHash, std::equal_to<>> tagIndex_;

    std::vector<Handle> startQueue_;
    std::vector<Handle> updateList_, lateUpdateList_, ikList_;
    std::vector<Handle> routineOwners_;
    std::vector<Routine> retiredRoutines_;
    bool listsDirty_ = false;

    std::map<InvokeKey, InvokeEntry> invokes_;
    std::vector<Handle> poseChanges_;
    uint64_t nextInvokeSeq_ = 1;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<Handle> pendingDestroys_;
    std::vector<Handle> pendingComponentDestroys_;

    std::string sceneName_;
    uint64_t sceneLoads_ = 0;
    std::string pendingScene_;
    std::shared_ptr<SceneLoadOp> asyncLoad_;
    bool inFrame_ = false; // between the start of frame() and its end
    std::string lastLoadError_;
    std::unordered_map<std::string, std::shared_ptr<SceneData>> templateCache_;
    int activationDepth_ = 0; // >0 while a loaded tree is being built: no lifecycle calls yet

    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::unordered_map<std::type_index, WorldSystem*> systemIndex_;
};

} // namespace siren
