#pragma once
// How gameplay asks for a rewarded video with a result. The success or fail action runs on the main
// thread later (or the fail action at once when nothing can be shown); neither runs once the
// requesting component is gone.
#include <functional>

namespace siren {

class Component;

void requestRewardedAd(Component& requester, std::function<void()> success, std::function<void()> fail);

} // namespace siren
