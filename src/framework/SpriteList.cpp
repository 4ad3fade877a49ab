#include "framework/SpriteList.h"

#include "engine/GameObject.h"

namespace nomlet {

int SpriteList::IndexFor(float percent) const {
    const int count = static_cast<int>(spriteList.size());
    if (count == 0 || !(percent >= 0) || percent >= 1) return -1;
    // In single precision as the pictures were cut: 0.25 of four is entry 1.
    const int k = static_cast<int>(percent / (1.0f / static_cast<float>(count)));
    return k < count ? k : count - 1;
}

void SpriteList::Show(float percent) {
    if (!spriteRenderer) spriteRenderer = Handle<SpriteRenderer>(gameObject().GetComponent<SpriteRenderer>());
    const int k = IndexFor(percent);
    if (k < 0 || !spriteRenderer) return;
    spriteRenderer->sprite = spriteList[static_cast<size_t>(k)];
}

} // namespace nomlet
