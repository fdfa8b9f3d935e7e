// Replay files: refused with a message safe to print, or read into a replay that writes back to
// bytes which read again into the same replay.
#include "game/replay/ReplayFile.h"
#include "tests/fuzz/FuzzTarget.h"

SIREN_FUZZ_TARGET(replayfile) {
    siren::Replay replay;
    std::string error;
    if (!siren::decodeReplay(input, replay, error)) {
        if (error.empty()) siren::fuzz::fail("a refused replay without a message");
        siren::fuzz::requirePrintable(error, "replay error");
        return;
    }
    // What was read writes back as a replay of its own: it reads again, and writes the same bytes.
    const std::string written = siren::encodeReplay(replay);
    siren::Replay again;
    if (!siren::decodeReplay(written, again, error)) siren::fuzz::fail("a replay written from one read is refused: " + error);
    if (siren::encodeReplay(again) != written) siren::fuzz::fail("a replay changed through writing and reading");
}
