/*
 * Decides on start whether a daily reward is due, shows its panel, pays the claim and starts the
 * next waiting period. Q01() measures the time since the stored date and calls showDailyReward()
 * when the reward is due; claimDailyReward() pays and moves on to the next day. The date is
 * restarted after a claim only in onDestroy(), so the stored flags carry the state from one visit
 * to the next.
 */
#include "game/core/DateMaster.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "game/core/DailyReward.h"
#include "game/core/GameConstants.h"
#include "game/core/StoredValues.h"

namespace siren {

namespace {
// Used for the log only; the date in the preferences is written by encode() from the UTC instant.
std::string localText(const Platform& p, std::chrono::system_clock::time_point t) {
    LocalDateTime l = p.toLocal(t);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", l.year, l.month, l.day, l.hour, l.minute, l.second);
    return buf;
}
} // namespace

// Works on the difference taken in Q01(), not on the present time: staying in the scene past the
// 24-hour mark makes nothing due. 90000 s gives 1, 86399 s gives 0.
int64_t DateMaster::days() const {
    // Whole 24-hour periods, truncated toward zero. Measured between instants, so a change of the
    // clocks for daylight saving does not make a day 23 or 25 hours.
    return difference.count() / (24 * 3600);
}

void DateMaster::Q01() {
    Platform* platform = world().platform();
    PreferenceStore* prefs = world().prefs();
    if (!platform || !prefs) return;
    // Allows onDestroy() to write the flags. Without a completed check they stay as they are, so
    // the first offer is not used up.
    checked_ = true;
    currentDate = platform->now();
    // On the first run the stored date is the present one, which makes the difference 0.
    if (!prefs->hasKey(GameConstants::savedTime)) prefs->setString(GameConstants::savedTime, daily::encode(currentDate));
    auto saved = daily::decode(prefs->getString(GameConstants::savedTime));
    // The fresh date is saved at once, and saved is set too, because the subtraction below needs a
    // value.
    if (!saved) {
        Log::warning("daily reward: the stored date \"" + printableForLog(prefs->getString(GameConstants::savedTime), 40) +
                     "\" cannot be read; the waiting period starts now");
        prefs->setString(GameConstants::savedTime, daily::encode(currentDate));
        prefs->save();
        saved = currentDate;
    } else if (*saved > currentDate) {
        // The clock went back: restart the waiting period now rather than lock the reward away
        // until the old date comes round again.
        Log::info("daily reward: the clock is before the stored date; the waiting period starts now");
        prefs->setString(GameConstants::savedTime, daily::encode(currentDate));
        prefs->save();
        saved = currentDate;
    }
    // In whole seconds: two far-apart instants can differ by more than nanoseconds can count.
    difference = std::chrono::duration_cast<std::chrono::seconds>(currentDate.time_since_epoch()) -
                 std::chrono::duration_cast<std::chrono::seconds>(saved->time_since_epoch());
    // The flag is 1 once onDestroy() has run after a check. Until then the reward is offered
    // without a day's wait.
    if (prefs->getInt(GameConstants::firstTimeDailyReward, 0) == 1) {
        if (days() < 1) return;
        // A claim was stored but onDestroy() has not cleared it yet, for example because the
        // process ended first. The reward stays hidden for this visit, and leaving the scene
        // restarts the date.
        if (prefs->getInt(GameConstants::isDailyRewardGiven, 0) == 1) return;
    }
    showDailyReward();
}

// Copies the policy flag to the panel on each update while a reward is open, so the panel appears
// as soon as the flag turns true. After a claim panelOpen_ is false and the panel stays hidden.
void DateMaster::update() {
    if (!panelOpen_) return;
    if (GameObject* panel = rewardPanel.get()) panel->setActive(GameConstants::policyPanelOn);
}

void DateMaster::showDailyReward() {
    PreferenceStore* prefs = world().prefs();
    if (!prefs) return;
    panelOpen_ = true;
    if (GameObject* panel = rewardPanel.get()) panel->setActive(GameConstants::policyPanelOn);
    activeRewardDay = prefs->getInt(GameConstants::lastDailyReward, 1);
    // The number of borders sets the cycle length. With no borders the upper limit is not tested,
    // and the border step below is skipped.
    int cycle = int(rewardsBorders.size());
    if (activeRewardDay < 1 || (cycle > 0 && activeRewardDay > cycle)) {
        Log::warning("daily reward: stored day " + std::to_string(activeRewardDay) + " is outside the cycle; offering day 1");
        activeRewardDay = 1;
        prefs->setInt(GameConstants::lastDailyReward, 1);
        prefs->save();
    }
    // Days count from 1 and the lists from 0. On day 3 the third border is hidden and the first
    // two tiles are tinted grey.
    if (activeRewardDay - 1 < cycle)
        if (GameObject* border = rewardsBorders[size_t(activeRewardDay - 1)].get()) border->setActive(false);
    for (int k = 0; k < activeRewardDay - 1 && k < int(dailyRewards.size()); ++k)
        if (GameObject* tile = dailyRewards[size_t(k)].get())
            if (auto* img = tile->getComponent<Image>()) img->color = Color{0.5f, 0.5f, 0.5f, 1};
}

// Pays first and advances afterwards, since giveReward() looks up activeRewardDay. The next day
// and the claimed flag are then saved together.
void DateMaster::claimDailyReward() {
    PreferenceStore* prefs = world().prefs();
    if (!prefs) return;
    panelOpen_ = false;
    if (GameObject* panel = rewardPanel.get()) panel->setActive(false);
    giveReward();
    ++activeRewardDay;
    // With seven borders, day 7 is followed by day 1.
    if (activeRewardDay > int(rewardsBorders.size())) activeRewardDay = 1;
    prefs->setInt(GameConstants::lastDailyReward, activeRewardDay);
    prefs->setInt(GameConstants::isDailyRewardGiven, 1);
    prefs->save();
}

// Pays the current day without looking at the claimed flag or moving the day on;
// claimDailyReward() does the bookkeeping.
void DateMaster::giveReward() {
    PreferenceStore* prefs = world().prefs();
    if (!prefs) return;
    auto reward = daily::rewardForDay(activeRewardDay);
    if (!reward) {
        Log::debug("ReardSystem Default");
        return;
    }
    // A vehicle is given by setting its ownership key to 1, the value ownsVehicle() tests for.
    // Coins go through addCurrency(), which saves by itself.
    if (reward->vehicleKey) {
        prefs->setInt(reward->vehicleKey, 1);
        prefs->save();
    } else {
        stored::addCurrency(*prefs, reward->coins);
    }
}

void DateMaster::onDestroy() {
    Platform* platform = world().platform();
    PreferenceStore* prefs = world().prefs();
    if (!checked_ || !platform || !prefs) return;
    if (days() >= 1) {
        Log::debug("6");
        if (prefs->getInt(GameConstants::isDailyRewardGiven, 0) == 1) {
            Log::debug("7");
            auto now = platform->now();
            // The new period counts from leaving the scene, not from the check or the claim.
            prefs->setString(GameConstants::savedTime, daily::encode(now));
            prefs->setInt(GameConstants::isDailyRewardGiven, 0);
            prefs->save();
            Log::debug("Saving this date to prefs: " + localText(*platform, now));
        }
    }
    prefs->setInt(GameConstants::firstTimeDailyReward, 1);
    // Also cleared when less than a day had passed. After a claim on the very first visit the
    // stored date therefore stays, and the next reward is due 24 hours after that date.
    prefs->setInt(GameConstants::isDailyRewardGiven, 0);
    prefs->save();
}

void DateMaster::describe(Describe<DateMaster>& d) {
    d.field("rewardPanel", &DateMaster::rewardPanel)
        .field("dailyRewards", &DateMaster::dailyRewards)
        .field("rewardsBorders", &DateMaster::rewardsBorders)
        .field("activeRewardDay", &DateMaster::activeRewardDay)
        .op("Q01", &DateMaster::Q01)
        .op("showDailyReward", &DateMaster::showDailyReward)
        .op("claimDailyReward", &DateMaster::claimDailyReward)
        .op("giveReward", &DateMaster::giveReward);
}

} // namespace siren
