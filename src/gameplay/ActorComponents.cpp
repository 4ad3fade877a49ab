/*
 * Binds the component names written in prefab files to the C++ classes behind them, through the
 * engine's ComponentRegistry, so that a character, food or flying-item prefab can be built from
 * its text. The interface toolkit's own components are registered first, because the same prefabs
 * use them.
 */
#include "gameplay/ActorComponents.h"

#include "engine/Animator.h"
#include "engine/AnimatorBoneFollower.h"
#include "engine/AnimatorSkeleton.h"
#include "engine/ParticleSystem.h"
#include "engine/ComponentRegistry.h"
#include "engine/PrefabProperties.h"
#include "engine/ui/UIComponents.h"
#include "framework/SpriteList.h"
#include "gameplay/AnimationEventProxy.h"
#include "gameplay/FlyItemBehaviour.h"
#include "gameplay/FoodBehaviour.h"
#include "gameplay/RedPointBehaviour.h"
#include "services/SpinePerInstanceFlashEffect.h"
#include "services/SpriteFlashEffect.h"

namespace nomlet {

void RegisterActorComponents() {
    // The actors' prefabs draw with the toolkit's sprite renderers.
    RegisterUIComponents();
    // Each string is the key that prefab files use, separate from the C++ name: renaming a class
    // leaves the prefabs working only while its string here stays unchanged.
    ComponentRegistry::Register<Animator>("Animator");
    ComponentRegistry::Register<AnimatorSkeleton>("AnimatorSkeleton");
    ComponentRegistry::Register<AnimatorBoneFollower>("AnimatorBoneFollower");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
    ComponentRegistry::Register<AnimationEventProxy>("AnimationEventProxy");
    ComponentRegistry::Register<FoodBehaviour>("FoodBehaviour");
    ComponentRegistry::Register<SpriteList>("SpriteList");
    ComponentRegistry::Register<FlyItemBehaviour>("FlyItemBehaviour");
    ComponentRegistry::Register<RedPointBehaviour>("RedPointBehaviour");
    ComponentRegistry::Register<SpinePerInstanceFlashEffect>("SpinePerInstanceFlashEffect");
    ComponentRegistry::Register<SpriteFlashEffect>("SpriteFlashEffect");
}

} // namespace nomlet
