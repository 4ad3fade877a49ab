/*
 * Ties each UI component type to the name by which prefabs refer to it, through one
 * ComponentRegistry call per type.
 */
#include "engine/ui/UIComponents.h"

#include "engine/ComponentRegistry.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PolygonCollider2D.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/TouchBlocker.h"

namespace nomlet {

void RegisterUIComponents() {
    // The string is what prefabs match, independent of the C++ class name: a class can be renamed
    // freely, but changing its string leaves prefabs that use the old one without a match. A new
    // UI component needs its header included above, since the template takes the type itself, and
    // a line here with a name no other component uses.
    ComponentRegistry::Register<RectTransform>("RectTransform");
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
    ComponentRegistry::Register<RectMask>("RectMask");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<TouchBlocker>("TouchBlocker");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Toggle>("Toggle");
    ComponentRegistry::Register<ToggleGroup>("ToggleGroup");
    ComponentRegistry::Register<ScrollView>("ScrollView");
    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::Register<PolygonCollider2D>("PolygonCollider2D");
}

} // namespace nomlet
