// The consent panel of the main menu: asked once, remembered, and what its answer starts.
#include "WrapperFixture.h"

#include "engine/ui/Button.h"
#include "game/core/GameConstants.h"
#include "game/core/LinksConfig.h"
#include "game/frontend/PrivacyPolicy.h"

namespace siren::test {
namespace {

// Plays the main menu through its real scene and buttons and follows an answer from the panel to
// the stored preferences, the analytics session and the ad network. A new program start is
// imitated by resetting the in-memory state and building a new world over the same preference
// file, while reopening the menu keeps both. Comparing the two separates what is remembered on
// disk from what holds only for the running process.
struct Consent : WrapperFixture {
    // A start of the program: fresh in-memory values, the stored ones kept.
    void launch() {
        resetProcessState();
        newWorld();
        ASSERT_TRUE(world->loadSceneNow("MainMenu")) << world->lastLoadError();
        frames(2);
    }
    // Leaves through another scene so that the menu is really loaded anew, without the reset that
    // launch() does.
    void openMenuAgain() {
        ASSERT_TRUE(world->loadSceneNow("ModeSelection")) << world->lastLoadError();
        frames(2);
        ASSERT_TRUE(world->loadSceneNow("MainMenu")) << world->lastLoadError();
        frames(2);
    }
    // A failed ASSERT leaves only this helper, not the test, so later checks still run and may
    // fail as a consequence.
    void click(const char* path) {
        GameObject* o = world->find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->getComponent<Button>()->click()) << path;
        frames(1);
    }
    bool panelShown() {
        GameObject* o = world->find("ConsentPanel/PrivacyPanel");
        return o && o->activeInHierarchy();
    }
    // Reads the file through a second store, so a value that was set only in memory is not seen. A
    // missing key gives -1, which keeps "never answered" apart from a stored 0.
    int stored(const char* key) {
        PreferenceStore onDisk(dir / "prefs.json");
        onDisk.load();
        return onDisk.hasKey(key) ? onDisk.getInt(key) : -1;
    }
    static constexpr const char* kAccept = "ConsentPanel/PrivacyPanel/PrivacyBox/AcceptButton";
    static constexpr const char* kDecline = "ConsentPanel/PrivacyPanel/PrivacyBox/DeclineButton";
    static constexpr const char* kPrivacy = "ConsentPanel/PrivacyButton";
};

TEST_F(Consent, FirstLaunchAsksAndStartsNothingBeforeAnAnswer) {
    launch();
    EXPECT_TRUE(panelShown());
    // This flag is false while the panel is asking and turns true once there is an answer.
    EXPECT_FALSE(GameConstants::policyPanelOn);
    // Ten seconds is far more than the two that suffice for the ad SDK to start after an answer.
    seconds(10);
    EXPECT_FALSE(net().isInitialized());
    EXPECT_FALSE(ads->analytics().sessionRunning());
    EXPECT_FALSE(GameConstants::firstTimeAdCheck);
}

TEST_F(Consent, AnAcceptIsStoredStartsEverythingWithConsentAndIsNotAskedAgain) {
    launch();
    click(kAccept);
    EXPECT_EQ(stored("privacy"), 1);
    EXPECT_EQ(stored("ConsentSet"), 1);
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(GameConstants::policyPanelOn);
    // The session already runs one frame after the click, whereas the ad SDK is given two seconds.
    EXPECT_TRUE(ads->analytics().sessionRunning());
    seconds(2);
    EXPECT_TRUE(net().isInitialized());
    EXPECT_TRUE(net().hasUserConsent());

    launch();  // the next start of the program
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(GameConstants::policyPanelOn);
    seconds(2);
    EXPECT_TRUE(net().isInitialized());
    EXPECT_TRUE(net().hasUserConsent());

    openMenuAgain();  // the same process: nothing starts twice
    seconds(2);
    EXPECT_FALSE(panelShown());
    // Two launches give two lines; a third would mean that reopening the menu had started the SDK
    // again.
    EXPECT_EQ(log.count("Ad SDK initialized"), 2);  // once per program start
}

TEST_F(Consent, ADeclineStartsAdsWithoutConsentAndIsAskedAgain) {
    launch();
    click(kDecline);
    EXPECT_EQ(stored("privacy"), 0);
    EXPECT_EQ(stored("ConsentSet"), 0);
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(GameConstants::policyPanelOn);
    seconds(2);
    EXPECT_TRUE(net().isInitialized());
    EXPECT_FALSE(net().hasUserConsent());

    // The decline was stored as 0, so it does not count as settled and the panel returns even
    // within the same process.
    openMenuAgain();
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(GameConstants::policyPanelOn) << "the back key stays blocked while it asks";
    EXPECT_EQ(log.count("Ad SDK initialized"), 1);
}

TEST_F(Consent, ThePrivacyButtonReopensThePanelAndTheLastAnswerWins) {
    launch();
    click(kAccept);
    seconds(2);
    // Consent must be present first, or the check after the decline would prove nothing.
    ASSERT_TRUE(net().hasUserConsent());

    click(kPrivacy);
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(GameConstants::policyPanelOn);
    click(kDecline);
    // Only the single frame inside click() has passed since the decline.
    EXPECT_FALSE(net().hasUserConsent()) << "withdrawn at once, not at the next start";
    EXPECT_EQ(stored("privacy"), 0);

    launch();
    EXPECT_TRUE(panelShown());
    click(kAccept);
    seconds(2);
    EXPECT_TRUE(net().hasUserConsent());
}

TEST_F(Consent, ThePolicyLinkOpensOnlyWebAddresses) {
    launch();
    click("ConsentPanel/PrivacyPanel/PrivacyBox/PolicyLinkButton");
    EXPECT_EQ(platform.lastOpenedUrl(), Links::privacyPolicy);

    auto* policy = world->find("ConsentPanel")->getComponent<PrivacyPolicy>();
    // Replaces the link on the live component and calls the handler directly. The last opened
    // address must stay the earlier one, and the file address must be recorded as refused.
    policy->privacyLink = "file:///etc/passwd";
    policy->visitWebsite();
    EXPECT_EQ(platform.lastOpenedUrl(), Links::privacyPolicy);
    ASSERT_FALSE(platform.refusedUrls().empty());
    EXPECT_EQ(platform.refusedUrls().back(), "file:///etc/passwd");
}

} // namespace
} // namespace siren::test
