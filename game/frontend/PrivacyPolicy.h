#pragma once
// The privacy consent panel's controller. Its answer starts advertising and analytics (once per
// process, through BrindleAdHandler::initializeSDK) and sets what the ad network is told:
// has-user-consent only after an accept. Both answers are stored ("privacy" and "ConsentSet",
// 1 for accept, 0 for decline), so the last answer holds after a restart; an accepted consent
// hides the panel at once on later visits. A Privacy button reopens the panel, so consent can be
// withdrawn as easily as given. While the panel is shown the main menu's back key does nothing
// (policyPanelOn false).
#include <string>

#include "engine/core/Component.h"

namespace siren {

class PrivacyPolicy : public Component {
public:
    Ref<GameObject> privacyPanel;
    std::string privacyLink;  // empty: the address of assets/config/links.json

    void start() override;

    void acceptPolicy();
    void declinePolicy();
    void togglePrivacyPanel(bool val);
    void visitWebsite();
    void loadTesselAd() {}

    static void describe(Describe<PrivacyPolicy>& d) {
        d.field("privacyPanel", &PrivacyPolicy::privacyPanel)
            .field("privacyLink", &PrivacyPolicy::privacyLink)
            .op("acceptPolicy", &PrivacyPolicy::acceptPolicy)
            .op("declinePolicy", &PrivacyPolicy::declinePolicy)
            .op("togglePrivacyPanel", &PrivacyPolicy::togglePrivacyPanel)
            .op("visitWebsite", &PrivacyPolicy::visitWebsite)
            .op("loadTesselAd", &PrivacyPolicy::loadTesselAd);
    }

private:
    void setPanel(bool shown);
    void storeAnswer(int32_t accepted);
};

} // namespace siren
