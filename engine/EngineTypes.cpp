/*
 * Fills the type registry with the engine's built-in components, from animation and audio to UI
 * and physics, each under a string spelled like its C++ class. One call makes all of these
 * entries, and the registry is the only state it touches.
 */
#include "engine/EngineTypes.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/automation/AutomationProbe.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CaptionView.h"
#include "engine/ui/Image.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/WorldAnchor.h"

namespace siren {

// The entries are made when this is called, not during static initialisation, so it has to run
// before a lookup by name can rely on these types.
void registerEngineTypes() {
    // The key is a plain string literal, so renaming the class does not rename the key; data that
    // refers to the old string keeps matching until the literal changes too.
    TypeRegistry::add<Animator>("Animator");
    TypeRegistry::add<AudioSource>("AudioSource");
    TypeRegistry::add<AutomationProbe>("AutomationProbe");
    TypeRegistry::add<Camera>("Camera");
    TypeRegistry::add<MeshRenderer>("MeshRenderer");
    // This class has no include of its own above; its declaration arrives through one of the other
    // headers.
    TypeRegistry::add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    TypeRegistry::add<ParticleEmitter>("ParticleEmitter");
    TypeRegistry::add<Button>("Button");
    TypeRegistry::add<Canvas>("Canvas");
    TypeRegistry::add<CaptionView>("CaptionView");
    TypeRegistry::add<Image>("Image");
    TypeRegistry::add<ModalPanel>("ModalPanel");
    TypeRegistry::add<Slider>("Slider");
    TypeRegistry::add<Text>("Text");
    TypeRegistry::add<UIRect>("UIRect");
    TypeRegistry::add<WorldAnchor>("WorldAnchor");
    // Physics types are registered here too (engine/physics).
    TypeRegistry::add<Rigidbody>("Rigidbody");
    TypeRegistry::add<BoxCollider>("BoxCollider");
    TypeRegistry::add<SphereCollider>("SphereCollider");
    TypeRegistry::add<CapsuleCollider>("CapsuleCollider");
    TypeRegistry::add<MeshCollider>("MeshCollider");
}

} // namespace siren
