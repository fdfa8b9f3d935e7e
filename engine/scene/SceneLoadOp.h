#pragma once
// A background scene load: the file is read and checked on a worker thread, the scene is built at
// the end of the first frame after that.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace siren {

struct SceneData;

class SceneLoadOp {
public:
    explicit SceneLoadOp(std::string sceneName) : sceneName_(std::move(sceneName)) {}
    ~SceneLoadOp() {
        if (worker_.joinable()) worker_.join();
    }
    const std::string& sceneName() const { return sceneName_; }
    float progress() const { return progress_.load(); }
    bool isDone() const { return done_.load(); }   // activated (or failed)
    bool failed() const { return failed_.load(); }

private:
    friend class World;
    std::string sceneName_;
    std::atomic<float> progress_{0};
    std::atomic<bool> ready_{false}; // worker finished reading
    std::atomic<bool> done_{false};
    std::atomic<bool> failed_{false};
    std::shared_ptr<SceneData> data_;
    std::string error_;
    std::thread worker_;
};

} // namespace siren
