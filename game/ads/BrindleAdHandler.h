#pragma once
// The placement facade: one operation per ad moment of the game, each forwarding to the one ad
// wrapper (MobAdsNetwork::instance); plus the one-time start of advertising and analytics and the
// quit hook. A static holder.
namespace siren {

class BrindleAdHandler {
public:
    static void initializeSDK(bool consent);
    static void showBanner();
    static void hideBanner();
    static void showPlayButtonInterstitial();
    static void showPauseMenuInterstitial();
    static void showExitInterstitial();
    static void showSuccessInterstitial();
    static void showFailureInterstitial();
    static void showPauseInterstitial();
    static void loadRewaredVideo();
    static void showRewardedVideo();
    static bool isTesselRewardedAvailable();
    static void showMREC();
    static void hideMREC();
    // Quit hook: registerStartupHook (once per process, before the platform runs its start-up
    // hooks) has the platform run RunOnStart, which hooks Quit to the quitting notification;
    // Quit reports the active scene.
    static void registerStartupHook();
    static void RunOnStart();
    static void Quit();
};

} // namespace siren
