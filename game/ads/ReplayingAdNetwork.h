#pragma once
// The ad network of a replay: it answers the ad wrapper from the recorded run's tape instead of
// filling anything. Before each frame the replay hands it that frame's entries; its pump delivers
// the recorded events, isReady gives the recorded answers in their order, and covered() says
// whether a full-screen ad covered the screen. The wrapper's calls change nothing.
#include <deque>
#include <string>
#include <vector>

#include "game/ads/AdTape.h"

namespace siren {

class ReplayingAdNetwork final : public AdNetwork {
public:
    // The entries the recorded run got in the frame about to run (and between it and the last one).
    void feed(const std::vector<AdTapeEntry>& entries);
    // The recorded run started with the network already started: the initialized handler runs now.
    void startNow();
    void setCovered(bool covered) { covered_ = covered; }
    bool covered() const { return covered_; }
    // Why the game asked something the recording never answered; empty while it follows the tape.
    const std::string& mismatch() const { return mismatch_; }

    void pump(double realNowSeconds) override;
    void setSdkKey(const std::string&) override {}
    void initialize() override {}
    bool isInitialized() const override { return started_; }

    void setHasUserConsent(bool value) override { consent_ = value; }
    bool hasUserConsent() const override { return consent_; }
    void setDoNotSell(bool value) override { doNotSell_ = value; }
    bool doNotSell() const override { return doNotSell_; }
    void setAgeRestrictedUser(bool value) override { ageRestricted_ = value; }
    bool ageRestrictedUser() const override { return ageRestricted_; }

    void createBanner(const std::string&, AdViewPosition) override {}
    void setBannerBackgroundColor(const std::string&, AdColor) override {}
    void showBanner(const std::string&) override {}
    void hideBanner(const std::string&) override {}
    void createMRec(const std::string&, AdViewPosition) override {}
    void showMRec(const std::string&) override {}
    void hideMRec(const std::string&) override {}

    void load(FullScreenFormat, const std::string&) override {}
    bool isReady(FullScreenFormat format, const std::string& unit) const override;
    void show(FullScreenFormat, const std::string&) override {}

private:
    void deliver(const AdTapeEntry& e);

    std::deque<AdTapeEntry> deliveries_; // events and cover changes, for the next pump
    mutable std::deque<AdTapeEntry> answers_;
    mutable std::string mismatch_;
    bool started_ = false, covered_ = false;
    bool consent_ = false, doNotSell_ = false, ageRestricted_ = false;
};

} // namespace siren
