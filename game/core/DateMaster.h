#pragma once
// The daily reward: one present per elapsed day from a cycle of day tiles.
#include <chrono>
#include <vector>

#include "engine/core/Component.h"

namespace siren {

class DateMaster : public Component {
public:
    Ref<GameObject> rewardPanel;
    std::vector<Ref<GameObject>> dailyRewards;   // day tiles (with an Image); entry d-1 is day d
    std::vector<Ref<GameObject>> rewardsBorders; // one border per tile; its length is the cycle
    int32_t activeRewardDay = 1;

    void start() override { Q01(); }
    // The reward waits behind the privacy panel: shown once that panel has been answered.
    void update() override;
    void onDestroy() override;

    void Q01();
    void showDailyReward();
    void claimDailyReward();
    void giveReward();

    static void describe(Describe<DateMaster>& d);

private:
    std::chrono::system_clock::time_point currentDate{};
    std::chrono::seconds difference{};
    bool checked_ = false;
    bool panelOpen_ = false;
    int64_t days() const;
};

} // namespace siren
