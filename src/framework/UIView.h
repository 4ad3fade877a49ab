#pragma once
// The base of view components: the component on a layout's root (or a list item's root) that
// holds references to the layout's widgets by role. A view names its widgets in BindWidgets; Bind
// resolves them by node name and reports every missing node at once, naming the layout. A layout
// with a state selector on the view's node reaches it through Selector().
//
//   class ShopUI : public UIView {
//   public:
//       Handle<Button> CloseBtn;
//   protected:
//       void BindWidgets(WidgetBinder& b) override { b.Bind(CloseBtn, "CloseBtn"); }
//   };

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/WidgetBinder.h"

namespace nomlet {

class Selector;

class UIView : public Component {
public:
    // Resolves the widget references; `layout` names the layout in messages ("Prefab/UI/ShopUI").
    Status Bind(const std::string& layout);
    bool Bound() const { return bound_; }

    // The state selector on the view's own node (looked up once), or nullptr.
    class Selector* Selector();

protected:
    virtual void BindWidgets(WidgetBinder& binder) { (void)binder; }

private:
    Handle<class Selector> selector_;
    bool bound_ = false;
};

} // namespace nomlet
