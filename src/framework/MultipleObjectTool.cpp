/*
 * Searches and switches a list of object handles by name, passing over handles that resolve to
 * nothing.
 */
#include "framework/MultipleObjectTool.h"

#include "engine/GameObject.h"

namespace nomlet {

GameObject* MultipleObjectTool::GetObject(std::string_view name) const {
    for (const auto& h : objects) {
        if (GameObject* o = h.Get(); o && o->name() == name) return o;
    }
    return nullptr;
}

GameObject* MultipleObjectTool::ActiveObject(std::string_view name) {
    GameObject* last = nullptr;
    for (const auto& h : objects) {
        GameObject* o = h.Get();
        if (!o) continue;
        const bool match = o->name() == name;
        // For entries named a, b, a, a call with "a" leaves the first and third active and returns
        // the third.
        o->SetActive(match);
        if (match) last = o;
    }
    return last;
}

} // namespace nomlet
