/*
 * Resolves widget names to nodes and turns the failures gathered on the way into one error.
 */
#include "engine/ui/WidgetBinder.h"

#include <cstdlib>
#include <cxxabi.h>


namespace nomlet {

namespace {

// Tests a child before its descendants, and its whole subtree before the next sibling; `node`
// itself is never matched. A destroyed child is skipped along with everything below it.
GameObject* FindByName(GameObject& node, std::string_view name) {
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        GameObject* child = node.Child(i);
        if (child->IsDestroyed()) continue;
        if (child->name() == name) return child;
        if (GameObject* found = FindByName(*child, name)) return found;
    }
    return nullptr;
}

} // namespace

namespace detail {
std::string ShortTypeName(const char* mangled) {
    int status = 0;
    // The demangled text is malloc'd, so it is copied and then freed here; on failure the mangled
    // name stands in.
    char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && text ? text : mangled;
    std::free(text);
    // "nomlet::Text" becomes "Text".
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}
} // namespace detail

GameObject* WidgetBinder::FindNode(std::string_view name, bool optional) {
    GameObject* node = name.find('/') != std::string_view::npos ? root_.Find(name) : FindByName(root_, name);
    if (!node && !optional) missing_.push_back("no node named '" + std::string(name) + "'");
    return node;
}

// The list is not cleared, so asking again gives the same result.
Status WidgetBinder::Finish() const {
    if (missing_.empty()) return Status::Ok();
    std::string message = layout_ + ": ";
    for (size_t i = 0; i < missing_.size(); ++i) message += (i ? "; " : "") + missing_[i];
    return MakeError(message);
}

} // namespace nomlet
