#pragma once
// `--audio-out FILE` for a script run: a ScriptHostLayer that records every frame's sound into
// FILE through a SoundRecorder, and ends the sounds of the old World on a `restart`.
#include <filesystem>
#include <memory>
#include <string>

#include "app/audio/SoundRecorder.h"
#include "engine/automation/ScriptHostLayer.h"

namespace siren {

class SoundRecordingLayer final : public ScriptHostLayer {
public:
    SoundRecordingLayer(std::filesystem::path soundsFolder, std::filesystem::path file);
    ~SoundRecordingLayer() override;

    ScriptHost* wrap(ScriptHost& inner, std::string& error) override;
    bool finish(std::string& error) override;

    SoundRecorder& recorder() { return recorder_; }

private:
    class Host;

    std::filesystem::path soundsFolder_, file_;
    SoundRecorder recorder_;
    std::unique_ptr<Host> host_;
};

} // namespace siren
