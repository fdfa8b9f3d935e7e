/*
 * Hands a component's delayed calls and enable changes to the World and keeps its waiting
 * routines. A routine joins the list only when its first run leaves it unfinished. Whatever goes
 * through world() needs an owner, which GameObject::attach sets before it registers the component.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace siren {

Component::~Component() = default;

World& Component::world() const { return owner_->world(); }

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Without an owner there is no world to tell, so only the flag is stored.
    if (owner_) owner_->world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !owner_->destroyPending();
}

void Component::invoke(std::string_view op, float delaySeconds) {
    world().scheduleInvoke(*this, op, delaySeconds, 0, false);
}

void Component::invokeRepeating(std::string_view op, float firstDelay, float interval) {
    world().scheduleInvoke(*this, op, firstDelay, interval, true);
}

void Component::cancelInvoke(std::string_view op) { world().cancelInvokes(*this, op); }

void Component::cancelAllInvokes() { world().cancelInvokes(*this, {}); }

bool Component::isInvoking(std::string_view op) const { return world().hasInvoke(*this, op); }

void Component::startRoutine(Routine routine) {
    if (!routine.valid()) return;
    if (!isActiveAndEnabled()) {
        Log::warning("routine not started: " + type().name + " on '" + owner_->path() + "' is inactive");
        return;
    }
    // The routine is still a local here, so a nested startRoutine can grow routines_ without
    // moving the one that runs.
    routine.resume(); // runs to its first wait
    if (routine.done()) return;
    routines_.push_back(std::move(routine));
    world().routineStarted(*this);
}

void Component::stopAllRoutines() {
    if (routines_.empty()) return;
    // A routine may be running right now (it deactivated its own object): its frame is kept until
    // the end of the frame.
    if (owner_) owner_->world().retireRoutines(std::move(routines_));
    // Leaves the list empty whatever the call did with it, and also when there is no owner.
    routines_.clear();
}

} // namespace siren
