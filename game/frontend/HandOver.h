#pragma once
// What the front end hands to the gameplay scene: only an open level of the active mode and an owned
// vehicle. A stale or locked value falls back to the highest open level (at most 8) and to vehicle 1.
namespace siren {

class PreferenceStore;

void sanitizeHandOver(const PreferenceStore& prefs);

} // namespace siren
