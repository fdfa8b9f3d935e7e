/*
 * Each lateUpdate rebuilds the text from the captions current at real time, joined by newlines.
 * Without a Captions system the string stays empty, which clears the Text and disables the Image.
 */
#include "engine/ui/CaptionView.h"

#include "engine/audio/Captions.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace siren {

void CaptionView::lateUpdate() {
    std::string shown;
    if (const Captions* c = world().system<Captions>())
        for (const std::string& line : c->current(world().time().realtime)) shown += (shown.empty() ? "" : "\n") + line;
    if (Text* t = gameObject().getComponent<Text>()) t->text = shown;
    if (Image* box = gameObject().getComponent<Image>()) box->setEnabled(!shown.empty());
}

} // namespace siren
