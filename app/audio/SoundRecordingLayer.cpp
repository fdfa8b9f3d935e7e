/*
 * Puts a recording host around a script's host, so that each step is followed by its share of
 * sound. wrap() must succeed before there is anything to step; finish() then completes the file.
 */
#include "app/audio/SoundRecordingLayer.h"

#include "engine/automation/ScriptHost.h"

namespace siren {

// The program's host, with the recorder after every step.
class SoundRecordingLayer::Host final : public ScriptHost {
public:
    Host(ScriptHost& inner, SoundRecorder& recorder) : inner_(inner), recorder_(recorder) {}

    World& world() override { return inner_.world(); }
    void step(const InputState& input) override {
        // Asked for anew on each step, since a restart may have put another World in place.
        recorder_.attach(inner_.world());
        inner_.step(input);
        // A step counts as 1/60 s whatever time it really took: 735 frames at 44100 Hz.
        recorder_.frame(inner_.world(), 1.0 / 60.0);
    }
    bool quitRequested() const override { return inner_.quitRequested(); }
    void quit() override { inner_.quit(); }
    bool restart(std::string& error) override {
        // Done first, while the old World's sources are still the ones being tracked.
        recorder_.worldReplaced();
        return inner_.restart(error);
    }
    bool screenshot(const std::string& path, std::string& error) override { return inner_.screenshot(path, error); }
    const ScriptProviders& providers() override { return inner_.providers(); }

private:
    ScriptHost& inner_;
    SoundRecorder& recorder_;
};

SoundRecordingLayer::SoundRecordingLayer(std::filesystem::path soundsFolder, std::filesystem::path file)
    : soundsFolder_(std::move(soundsFolder)), file_(std::move(file)) {}

SoundRecordingLayer::~SoundRecordingLayer() = default;

ScriptHost* SoundRecordingLayer::wrap(ScriptHost& inner, std::string& error) {
    // A file that cannot be opened leaves no host, and the caller gets null. Otherwise the layer
    // keeps ownership of the host it returns.
    if (!recorder_.open(soundsFolder_, file_, error)) return nullptr;
    host_ = std::make_unique<Host>(inner, recorder_);
    return host_.get();
}

bool SoundRecordingLayer::finish(std::string& error) { return recorder_.finish(error); }

} // namespace siren
