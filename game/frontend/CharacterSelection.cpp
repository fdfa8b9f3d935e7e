/*
 * Drives the vehicle selection screen: browsing, buying and leaving for another scene.
 * currentCharacter, a position counted from 1, is the shared state; each step goes through
 * showCurrent(), which swaps the model and name and lets refresh() set lock, buttons, price and
 * sliders. The choice reaches other scenes only when toGamePlay() or toLevelSelection() copies it
 * to GameConstants::activeCharacter.
 */
#include "game/frontend/CharacterSelection.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/ads/BrindleAdHandler.h"
#include "game/core/GameConstants.h"
#include "game/core/SceneNames.h"
#include "game/core/StoredValues.h"
#include "game/frontend/HandOver.h"
#include "game/frontend/MenuHelpers.h"
#include "game/frontend/VehicleTable.h"

namespace siren {

// Steps forward once before anything is shown, so the field must start one below the vehicle to
// open with: 0 opens on position 1.
void CharacterSelection::start() { nextCar(); }

// The balance is read again on each update, so a purchase needs no call to renew the text.
void CharacterSelection::update() {
    if (Text* t = playerCurrency.get())
        if (PreferenceStore* prefs = world().prefs()) t->text = std::to_string(prefs->getInt(GameConstants::currency, 0));
}

void CharacterSelection::nextCar() {
    menu::click(btnSound);
    ++currentCharacter;
    if (currentCharacter > int(characters.size())) currentCharacter = 1;
    showCurrent();
}

void CharacterSelection::prevCar() {
    menu::click(btnSound);
    --currentCharacter;
    // From position 1 this wraps to the last vehicle. With an empty list it gives 0, which
    // showCurrent() and refresh() accept.
    if (currentCharacter <= 0) currentCharacter = int(characters.size());
    showCurrent();
}

void CharacterSelection::showCurrent() {
    // Hides every model first, so it does not matter which one was showing before.
    for (auto& c : characters) menu::hide(c);
    if (currentCharacter >= 1 && currentCharacter <= int(characters.size())) menu::show(characters[currentCharacter - 1]);
    // A names list shorter than the vehicle list leaves the text empty instead of reading past its
    // end.
    if (Text* t = nameText.get())
        t->text = currentCharacter >= 1 && currentCharacter <= int(names.size()) ? names[size_t(currentCharacter - 1)] : "";
    refresh(currentCharacter);
}

// v is not checked here and must be a position the table covers; refresh() calls it with 1 to 10
// only. At most four sliders are filled, and missing ones are skipped.
void CharacterSelection::setSliders(int v) {
    const auto& row = kVehicleTable[size_t(v - 1)];
    for (size_t k = 0; k < specSliders.size() && k < 4; ++k)
        if (Slider* s = specSliders[k].get()) s->value = row.sliders[k];
}

// Switches the parent of the price text, so whatever else sits under that parent appears and
// disappears with it.
void CharacterSelection::showPriceTag(bool visible) {
    if (Text* t = price.get())
        if (GameObject* tag = t->gameObject().parent()) tag->setActive(visible);
}

// Sets the controls for one position. Position 1 needs no purchase, and 2 to 10 depend on the
// stored ownership key.
void CharacterSelection::refresh(int v) {
    if (v == 1) {
        menu::hide(lockImg);
        menu::show(selectBtn);
        menu::hide(unlockBtn);
        setSliders(1);
        if (Text* t = price.get()) t->text.clear();
        showPriceTag(false);
    } else if (v >= 2 && v <= 10) {
        // Without a preference store the vehicle counts as not owned and stays locked.
        bool owned = world().prefs() && stored::ownsVehicle(*world().prefs(), v);
        menu::show(lockImg, !owned);
        menu::show(selectBtn, owned);
        menu::show(unlockBtn, !owned);
        if (Text* t = price.get()) t->text = owned ? "" : kVehicleTable[size_t(v - 1)].priceText;
        showPriceTag(!owned);
        setSliders(v);
    } else {
        // Positions outside 1 to 10 have no ownership key; price and sliders keep what they showed
        // last.
        menu::hide(lockImg);
        menu::show(selectBtn);
        menu::hide(unlockBtn);
    }
}

// Buys the vehicle on show. The price is taken without asking whether it is already owned;
// refresh() hides the unlock button for owned vehicles.
void CharacterSelection::unlockCharacter() {
    int v = currentCharacter;
    if (v < 2 || v > 10 || !world().prefs()) return;
    PreferenceStore& prefs = *world().prefs();
    const auto& row = kVehicleTable[size_t(v - 1)];
    // Having exactly the price is enough: at a price of 500, 499 coins open the panel, while 500
    // buy the vehicle and leave 0.
    if (prefs.getInt(GameConstants::currency, 0) < row.price) {
        toggleConfirmationPanel(true);
        return;
    }
    // Payment and ownership go into the same save, so neither is meant to be stored without the
    // other.
    prefs.setInt(GameConstants::currency, prefs.getInt(GameConstants::currency, 0) - row.price);
    prefs.setInt(GameConstants::carKey(v), 1);
    prefs.save();
    // Repeats what refresh() shows for an owned vehicle. The sliders already match, since the
    // position has not changed.
    menu::hide(lockImg);
    menu::show(selectBtn);
    menu::hide(unlockBtn);
    if (Text* t = price.get()) t->text.clear();
    showPriceTag(false);
}

// The lock picture gives way to the panel and returns when it closes. That fits the way
// unlockCharacter() opens it, with a vehicle that is still locked.
void CharacterSelection::toggleConfirmationPanel(bool val) {
    menu::show(lockImg, !val);
    menu::show(confirmationPanel, val);
}

void CharacterSelection::toggleCompletionPanel(bool val) {
    menu::show(lockImg, !val);
    menu::show(completionPanel, val);
}

void CharacterSelection::toggleCompletionPanel2(bool val) {
    menu::show(lockImg, !val);
    menu::show(completionPanel2, val);
}

// Starts the timed way into the game: the loading screen now, ad() after 1.5 s and scene() after 4
// s, which leaves 2.5 s between the two. Both names passed to invoke() are also registered in
// describe(), so rename them together.
void CharacterSelection::toGamePlay() {
    // Taken at the press, so browsing on during the wait does not change the vehicle played.
    GameConstants::activeCharacter = currentCharacter;
    menu::click(btnSound);
    menu::show(loading);
    BrindleAdHandler::showMREC();
    invoke("ad", 1.5f);
    invoke("scene", 4.0f);
}

void CharacterSelection::ad() { BrindleAdHandler::showExitInterstitial(); }

void CharacterSelection::scene() {
    // Ends what showMREC() began in toGamePlay(), before the scene changes.
    BrindleAdHandler::hideMREC();
    // Has to come before the load is requested, so that the next scene starts from the values it
    // leaves.
    if (world().prefs()) sanitizeHandOver(*world().prefs());
    world().loadScene(scenes::kGamePlay);
}

// Keeps the choice like toGamePlay(), but requests the load at once, with no ad and no delay.
void CharacterSelection::toLevelSelection() {
    Log::debug("characterSelec: " + std::to_string(currentCharacter));
    GameConstants::activeCharacter = currentCharacter;
    menu::click(btnSound);
    menu::show(loading);
    world().loadScene(scenes::kLevelSelection);
}

// Leaves activeCharacter alone, so the vehicle browsed to is dropped; toMainMenu() does the same.
void CharacterSelection::toModeSelection() {
    menu::click(btnSound);
    world().loadScene(scenes::kModeSelection);
}

void CharacterSelection::toMainMenu() {
    menu::click(btnSound);
    world().loadScene(scenes::kMainMenu);
}

void CharacterSelection::test() {
    if (PreferenceStore* prefs = world().prefs()) {
        // This key belongs to position 2, because position 1 has none.
        prefs->setInt(GameConstants::car1, 1);
        prefs->save();
    }
    menu::hide(lockImg);
    menu::hide(confirmationPanel);
    menu::hide(unlockBtn);
    menu::show(selectBtn);
}

void CharacterSelection::describe(Describe<CharacterSelection>& d) {
    d.field("btnSound", &CharacterSelection::btnSound)
        .field("loading", &CharacterSelection::loading)
        .field("characters", &CharacterSelection::characters)
        .field("lockImg", &CharacterSelection::lockImg)
        .field("selectBtn", &CharacterSelection::selectBtn)
        .field("unlockBtn", &CharacterSelection::unlockBtn)
        .field("confirmationPanel", &CharacterSelection::confirmationPanel)
        .field("completionPanel", &CharacterSelection::completionPanel)
        .field("completionPanel2", &CharacterSelection::completionPanel2)
        .field("currentCharacter", &CharacterSelection::currentCharacter)
        .field("specSliders", &CharacterSelection::specSliders)
        .field("playerCurrency", &CharacterSelection::playerCurrency)
        .field("price", &CharacterSelection::price)
        .field("names", &CharacterSelection::names)
        .field("nameText", &CharacterSelection::nameText)
        .op("nextCar", &CharacterSelection::nextCar)
        .op("prevCar", &CharacterSelection::prevCar)
        .op("unlockCharacter", &CharacterSelection::unlockCharacter)
        .op("toggleConfirmationPanel", &CharacterSelection::toggleConfirmationPanel)
        .op("toggleCompletionPanel", &CharacterSelection::toggleCompletionPanel)
        .op("toggleCompletionPanel2", &CharacterSelection::toggleCompletionPanel2)
        .op("toGamePlay", &CharacterSelection::toGamePlay)
        .op("ad", &CharacterSelection::ad)
        .op("scene", &CharacterSelection::scene)
        .op("toLevelSelection", &CharacterSelection::toLevelSelection)
        .op("toModeSelection", &CharacterSelection::toModeSelection)
        .op("toMainMenu", &CharacterSelection::toMainMenu)
        .op("test", &CharacterSelection::test);
}

} // namespace siren
