#pragma once
// The short name of a type, without namespaces: "UIManager" for nomlet::UIManager. Scene
// singletons name their objects after it.

#include <string>
#include <typeinfo>

namespace nomlet {

// The demangled name of `type` with the namespace qualification of the outermost name removed
// ("nomlet::BaseUI<nomlet::ShopUI>" gives "BaseUI<nomlet::ShopUI>").
// Kept per type and thread: the reference stays valid for the thread's lifetime.
const std::string& ShortTypeName(const std::type_info& type);

template <typename T>
const std::string& ShortTypeName() {
    static const std::string name = ShortTypeName(typeid(T));
    return name;
}

} // namespace nomlet
