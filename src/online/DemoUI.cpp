/*
 * Counts AddBtn clicks in count_ and mirrors the number in the Count label, both set back to zero
 * by OnOpen.
 */
#include "online/DemoUI.h"

#include <string>

#include "engine/ComponentRegistry.h"
#include "framework/UIManager.h"

namespace nomlet {

void DemoUICtrl::OnInitRoot() {
    view->AddBtn->onClick.AddListener([this] {
        ++count_;
        view->Count->SetText(std::to_string(count_));
    });
    view->CloseBtn->onClick.AddListener([this] { Close(); });
}

void DemoUICtrl::OnOpen() {
    count_ = 0;
    view->Count->SetText("0");
}

void RegisterDemoWindow() {
    // Looked up first, so a second call leaves the component's registration alone.
    if (!ComponentRegistry::Find("DemoUI")) ComponentRegistry::Register<DemoUI>("DemoUI");
    UIManager::RegisterWindow<DemoUICtrl>();
}

} // namespace nomlet
