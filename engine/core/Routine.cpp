#include "engine/core/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace siren {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("a routine stopped with an error: ") + e.what());
    } catch (...) {
        Log::error("a routine stopped with an unknown error");
    }
}

void WaitAwaitable::await_suspend(Routine::Handle h) const {
    World* w = World::current();
    WaitState& ws = h.promise().wait;
    ws.kind = kind;
    ws.frame = w ? w->frameCount() : 0;
    if (!w) {
        ws.until = 0;
    } else if (kind == WaitKind::GameSeconds) {
        ws.until = w->time().time + seconds;
    } else if (kind == WaitKind::RealSeconds) {
        ws.until = w->time().realtime + seconds;
    } else {
        ws.until = 0;
    }
}

void Routine::resume() {
    if (h_ && !h_.done()) h_.resume();
}

bool Routine::step(double gameTime, double realTime, uint64_t frame) {
    // Hazard: the routine's body may stop routines or start new ones, which moves this Routine
    // object; after resume() only the local handle copy is touched (its frame lives until the
    // World drops it at the end of the frame).
    Handle h = h_;
    if (!h || h.done()) return false;
    const WaitState& w = h.promise().wait;
    if (frame <= w.frame) return true; // never in the frame the wait began
    bool over = false;
    switch (w.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame: over = true; break;
    case WaitKind::GameSeconds: over = gameTime >= w.until; break;
    case WaitKind::RealSeconds: over = realTime >= w.until; break;
    }
    if (over) h.resume();
    return !h.done();
}

} // namespace siren
