#pragma once
// Binds a view's widget references to the nodes of its layout by name. A name without "/" finds
// the first node of that name below the view's node, depth first; a name with "/" is a path from
// the view's node. Every missing node or component is collected, and Finish() reports them all at
// once, naming the layout:
//   "Prefab/UI/MainUI: no node named 'EatBtn'; node 'GoldTxt' has no Text"

#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Result.h"

namespace nomlet {

class WidgetBinder {
public:
    WidgetBinder(GameObject& root, std::string layout) : root_(root), layout_(std::move(layout)) {}

    // The node for `name`, or nullptr (recorded as missing unless optional).
    GameObject* FindNode(std::string_view name, bool optional = false);

    void Node(Handle<GameObject>& out, std::string_view name) { out = Handle<GameObject>(FindNode(name)); }
    void OptionalNode(Handle<GameObject>& out, std::string_view name) { out = Handle<GameObject>(FindNode(name, true)); }

    template <typename T>
    void Bind(Handle<T>& out, std::string_view name) {
        out = {};
        GameObject* node = FindNode(name);
        if (!node) return;
        T* component = node->GetComponent<T>();
        if (!component) {
            missing_.push_back("node '" + std::string(name) + "' has no " + TypeLabel<T>());
            return;
        }
        out = Handle<T>(component);
    }
    template <typename T>
    void BindOptional(Handle<T>& out, std::string_view name) {
        out = {};
        if (GameObject* node = FindNode(name, true)) out = Handle<T>(node->GetComponent<T>());
    }
    // Every component T below the node `name` (or below the root for an empty name), depth first.
    template <typename T>
    void BindAll(std::vector<Handle<T>>& out, std::string_view under = {}) {
        out.clear();
        GameObject* node = under.empty() ? &root_ : FindNode(under);
        if (!node) return;
        std::vector<T*> found;
        node->GetComponentsInChildren(found);
        for (T* t : found) out.emplace_back(t);
    }

    const std::string& Layout() const { return layout_; }
    Status Finish() const;

private:
    template <typename T>
    static std::string TypeLabel();

    GameObject& root_;
    std::string layout_;
    std::vector<std::string> missing_;
};

namespace detail {
std::string ShortTypeName(const char* mangled);
}

template <typename T>
std::string WidgetBinder::TypeLabel() {
    return detail::ShortTypeName(typeid(T).name());
}

} // namespace nomlet
