#pragma once
// The ad network as the ad wrapper talks to it while runs are recorded: every call goes through to
// the real network, and what comes back (events, isReady answers) also goes to the tape.
#include <functional>

#include "game/ads/AdTape.h"

namespace siren {

class RecordingAdNetwork final : public AdNetwork {
public:
    using Tape = std::function<void(const AdTapeEntry&)>;
    // `inner` outlives this; its handlers belong to this network from now on.
    RecordingAdNetwork(AdNetwork& inner, Tape tape);

    void pump(double realNowSeconds) override { inner_.pump(realNowSeconds); }
    void setSdkKey(const std::string& key) override { inner_.setSdkKey(key); }
    void initialize() override { inner_.initialize(); }
    bool isInitialized() const override { return inner_.isInitialized(); }

    void setHasUserConsent(bool value) override { inner_.setHasUserConsent(value); }
    bool hasUserConsent() const override { return inner_.hasUserConsent(); }
    void setDoNotSell(bool value) override { inner_.setDoNotSell(value); }
    bool doNotSell() const override { return inner_.doNotSell(); }
    void setAgeRestrictedUser(bool value) override { inner_.setAgeRestrictedUser(value); }
    bool ageRestrictedUser() const override { return inner_.ageRestrictedUser(); }

    void createBanner(const std::string& unit, AdViewPosition p) override { inner_.createBanner(unit, p); }
    void setBannerBackgroundColor(const std::string& unit, AdColor c) override { inner_.setBannerBackgroundColor(unit, c); }
    void showBanner(const std::string& unit) override { inner_.showBanner(unit); }
    void hideBanner(const std::string& unit) override { inner_.hideBanner(unit); }
    void createMRec(const std::string& unit, AdViewPosition p) override { inner_.createMRec(unit, p); }
    void showMRec(const std::string& unit) override { inner_.showMRec(unit); }
    void hideMRec(const std::string& unit) override { inner_.hideMRec(unit); }

    void load(FullScreenFormat format, const std::string& unit) override { inner_.load(format, unit); }
    bool isReady(FullScreenFormat format, const std::string& unit) const override;
    void show(FullScreenFormat format, const std::string& unit) override { inner_.show(format, unit); }

private:
    void hookViews(AdViewEvents& innerEvents, AdTapeEntry::Source source);
    void hookFullScreen(FullScreenFormat format);
    void record(AdTapeEntry e) const;

    AdNetwork& inner_;
    Tape tape_;
};

} // namespace siren
