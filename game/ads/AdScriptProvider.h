#pragma once
// The automation's hand on this runtime's house ad network: `set ads`, `expect ad`, `ad close`,
// `ad finish`. Null when the current World has no ad system.
namespace siren {

struct ScriptAds;

const ScriptAds* adScriptProvider();

} // namespace siren
