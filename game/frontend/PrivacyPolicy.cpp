#include "game/frontend/PrivacyPolicy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/ads/BrindleAdHandler.h"
#include "game/core/GameConstants.h"
#include "game/core/LinksConfig.h"

namespace siren {

void PrivacyPolicy::start() {
    PreferenceStore* prefs = world().prefs();
    if (prefs && prefs->getInt(GameConstants::privacy, 0) == 1) {
        GameConstants::policyPanelOn = true;
        acceptPolicy();
        setPanel(false);
        return;
    }
    // Not accepted: the panel asks, and blocks the menu's back key until answered.
    setPanel(true);
    GameConstants::policyPanelOn = false;
}

void PrivacyPolicy::setPanel(bool shown) {
    GameObject* panel = privacyPanel.get();
    if (!panel) {
        Log::error("PrivacyPolicy on '" + gameObject().path() + "': field 'privacyPanel' refers to no object");
        return;
    }
    panel->setActive(shown);
}

void PrivacyPolicy::storeAnswer(int32_t accepted) {
    PreferenceStore* prefs = world().prefs();
    if (!prefs) return;
    prefs->setInt(GameConstants::privacy, accepted);
    prefs->setInt(GameConstants::consentSet, accepted);
    prefs->save();
}

void PrivacyPolicy::acceptPolicy() {
    // Stored before the start, so the network is told the answer the player just gave.
    storeAnswer(1);
    BrindleAdHandler::initializeSDK(true);
    setPanel(false);
    GameConstants::policyPanelOn = true;
}

void PrivacyPolicy::declinePolicy() {
    setPanel(false);
    GameConstants::policyPanelOn = true;
    storeAnswer(0);
    BrindleAdHandler::initializeSDK(false);
}

void PrivacyPolicy::togglePrivacyPanel(bool val) {
    setPanel(val);
    GameConstants::policyPanelOn = !val;
}

void PrivacyPolicy::visitWebsite() {
    const std::string& link = privacyLink.empty() ? Links::privacyPolicy : privacyLink;
    Platform* platform = world().platform();
    if (!platform) return;
    // The platform opens http and https addresses only and logs anything else it refuses.
    platform->openUrl(link);
}

} // namespace siren
