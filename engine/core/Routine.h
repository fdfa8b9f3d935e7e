#pragma once
// Waiting routines as C++20 coroutines:
//     Routine PlayText() { for (char c : copy) { append(c); co_await waitSeconds(speed); } }
//     startRoutine(PlayText());
// A routine is move-only and owned by its component. It runs to its first wait when started; the
// World resumes it once its wait is over (never in the frame it started waiting).
#include <coroutine>
#include <cstdint>
#include <utility>

namespace siren {

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;     // game or real time at which the wait is over
    uint64_t frame = 0;   // frame in which the wait began
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return bool(h_); }
    bool done() const { return !h_ || h_.done(); }
    // Resumes when the wait is over; returns false when the routine has finished.
    bool step(double gameTime, double realTime, uint64_t frame);
    void resume();
    const WaitState& wait() const { return h_.promise().wait; }
    const void* address() const { return h_ ? h_.address() : nullptr; }

private:
    void destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

struct WaitAwaitable {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Game time: stands still while the time scale is 0.
inline WaitAwaitable waitSeconds(double s) { return {WaitKind::GameSeconds, s}; }
// Real time: ignores the time scale.
inline WaitAwaitable waitRealSeconds(double s) { return {WaitKind::RealSeconds, s}; }
inline WaitAwaitable nextFrame() { return {WaitKind::NextFrame, 0}; }

} // namespace siren
