/*
 * Resolves a view's widgets through the subclass's BindWidgets, and its selector on first use.
 */
#include "framework/UIView.h"

#include "engine/GameObject.h"
#include "framework/Selector.h"

namespace nomlet {

Status UIView::Bind(const std::string& layout) {
    WidgetBinder binder(gameObject(), layout);
    BindWidgets(binder);
    Status status = binder.Finish();
    bound_ = status.ok();
    return status;
}

class Selector* UIView::Selector() {
    // Without a selector on the node, every call searches again.
    if (!selector_) selector_ = Handle<class Selector>(gameObject().GetComponent<class Selector>());
    return selector_.Get();
}

} // namespace nomlet
