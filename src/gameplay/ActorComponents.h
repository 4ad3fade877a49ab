#pragma once
// Makes the components of the character, the food and the flying items known to prefab files:
// "Animator", "AnimatorSkeleton", "AnimationEventProxy", "FoodBehaviour", "SpriteList",
// "FlyItemBehaviour", "RedPointBehaviour". Called once at start-up (and by tests that instantiate
// these prefabs); calling it again does nothing.

namespace nomlet {

void RegisterActorComponents();

} // namespace nomlet
