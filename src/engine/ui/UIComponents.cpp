#include "engine/ui/UIComponents.h"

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

void RegisterEngineUIComponents(const std::function<void(ComponentType)>& add) {
    add(ComponentRegistry::Describe<RectTransform>("RectTransform"));
    add(ComponentRegistry::Describe<Canvas>("Canvas"));
    add(ComponentRegistry::Describe<GraphicRaycaster>("GraphicRaycaster"));
    add(ComponentRegistry::Describe<CanvasGroup>("CanvasGroup"));
    add(ComponentRegistry::Describe<RectMask>("RectMask"));
    add(ComponentRegistry::Describe<Image>("Image"));
    add(ComponentRegistry::Describe<Text>("Text"));
    add(ComponentRegistry::Describe<TouchBlocker>("TouchBlocker"));
    add(ComponentRegistry::Describe<Button>("Button"));
    add(ComponentRegistry::Describe<Toggle>("Toggle"));
    add(ComponentRegistry::Describe<ToggleGroup>("ToggleGroup"));
    add(ComponentRegistry::Describe<ScrollView>("ScrollView"));
    add(ComponentRegistry::Describe<SpriteRenderer>("SpriteRenderer"));
    add(ComponentRegistry::Describe<PolygonCollider2D>("PolygonCollider2D"));
}

} // namespace nomlet
