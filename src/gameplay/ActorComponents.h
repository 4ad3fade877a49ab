#pragma once
// Makes the components of the character, the food and the flying items known to prefab files:
// "Animator", "AnimatorSkeleton", "AnimatorBoneFollower", "ParticleSystem", "AnimationEventProxy", "FoodBehaviour", "SpriteList",
// "FlyItemBehaviour", "RedPointBehaviour", and the flash effects "SpinePerInstanceFlashEffect" and
// "SpriteFlashEffect". Called once at start-up (and by tests that instantiate
// these prefabs); calling it again does nothing.

namespace nomlet {

void RegisterActorComponents();

} // namespace nomlet
