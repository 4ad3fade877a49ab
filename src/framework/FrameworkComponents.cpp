/*
 * Ties the framework's component types to the names the component registry holds them under. The
 * single function first has the toolkit register its own widgets, then makes one Register call per
 * framework type, each pairing a class with a string. It keeps no state of its own; everything it
 * does ends up in the registry.
 */
#include "framework/FrameworkComponents.h"

#include "engine/ComponentRegistry.h"
#include "engine/ui/UIComponents.h"
#include "framework/Connector.h"
#include "framework/CurveAnimBehaviour.h"
#include "framework/GUIInfiniteScrollViewItemAnim.h"
#include "framework/LoopListBehaviour.h"
#include "framework/LongPressButton.h"
#include "framework/MultipleObjectTool.h"
#include "framework/OpenTextLink.h"
#include "framework/ScreenFade.h"
#include "framework/ListDragRouter.h"
#include "framework/ScrollParent.h"
#include "framework/SelectActive.h"
#include "framework/SelectColor.h"
#include "framework/SelectImage.h"
#include "framework/SelectMaterial.h"
#include "framework/SelectText.h"
#include "framework/Selector.h"
#include "framework/SpriteList.h"
#include "framework/TextCountDown.h"
#include "framework/ToggleActive.h"
#include "framework/UICircleProgress.h"
#include "framework/UICountDown.h"
#include "framework/UIImagePolygon.h"
#include "framework/UIProgressBar.h"
#include "framework/UIView.h"

namespace nomlet {

void RegisterFrameworkComponents() {
    // Layouts combine these with the toolkit's widgets, and several derive from them.
    RegisterUIComponents();
    // In each pair the class and the string are written separately, and the compiler does not
    // compare them. Renaming a class therefore leaves its registered name as it was, and a new
    // component needs both its include above and a line here.
    ComponentRegistry::Register<Selector>("Selector");
    ComponentRegistry::Register<SelectActive>("SelectActive");
    ComponentRegistry::Register<SelectColor>("SelectColor");
    ComponentRegistry::Register<SelectImage>("SelectImage");
    ComponentRegistry::Register<SelectMaterial>("SelectMaterial");
    ComponentRegistry::Register<SelectText>("SelectText");
    ComponentRegistry::Register<Connector>("Connector");
    ComponentRegistry::Register<UIView>("UIView");
    ComponentRegistry::Register<UIProgressBar>("UIProgressBar");
    ComponentRegistry::Register<UICircleProgress>("UICircleProgress");
    ComponentRegistry::Register<SpriteList>("SpriteList");
    ComponentRegistry::Register<LongPressButton>("LongPressButton");
    ComponentRegistry::Register<CurveAnimBehaviour>("CurveAnimBehaviour");
    ComponentRegistry::Register<UICountDown>("UICountDown");
    ComponentRegistry::Register<TextCountDown>("TextCountDown");
    ComponentRegistry::Register<ToggleActive>("ToggleActive");
    ComponentRegistry::Register<UIImagePolygon>("UIImagePolygon");
    ComponentRegistry::Register<MultipleObjectTool>("MultipleObjectTool");
    ComponentRegistry::Register<OpenTextLink>("OpenTextLink");
    ComponentRegistry::Register<LoopListBehaviour>("LoopListBehaviour");
    // This component looks up the LoopListBehaviour on its node when it is enabled or played, not
    // at registration, so it does not depend on standing after that type's line.
    ComponentRegistry::Register<GUIInfiniteScrollViewItemAnim>("GUIInfiniteScrollViewItemAnim");
    ComponentRegistry::Register<ScrollParent>("ScrollParent");
    ComponentRegistry::Register<ListDragRouter>("ListDragRouter");
}

} // namespace nomlet
