#pragma once
// This runtime's ad network, analytics service and ad wrapper, for the automation (`set ads`,
// `expect ad`, `ad close`, `ad finish`, `expect event`, ...) and the desktop's ad drawing. Each is
// null when the current World has none.
namespace siren {

class HouseAdNetwork;
class JsonLinesAnalytics;
class MobAdsNetwork;

struct AdServices {
    static HouseAdNetwork* network();
    static JsonLinesAnalytics* analytics();
    static MobAdsNetwork* wrapper();
};

} // namespace siren
