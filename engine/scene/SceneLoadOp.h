#pragma once
// A background scene load: the file is read and checked on a worker thread while the rest of the
// request's frame runs; the end of that frame waits for the read (progress 0.9: loaded, waiting to
// be activated) and the scene is built at the end of the next frame (progress 1, done). So the switch
// comes two frame ends after the request however fast frames run: a headless run steps frames far
// faster than real time, and a switch that waited for the worker's wall-clock time would leave it
// on the old scene for thousands of frames (and differ from run to run).
#include <atomic>
#include <cstdint>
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
    uint64_t requestFrame_ = 0; // the frame whose end first sees the request
    std::atomic<bool> done_{false};
    std::atomic<bool> failed_{false};
    std::shared_ptr<SceneData> data_;
    std::string error_;
    std::thread worker_;
};

} // namespace siren
