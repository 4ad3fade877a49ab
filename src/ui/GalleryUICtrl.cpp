#include "ui/GalleryUICtrl.h"

#include <string>

#include "engine/ComponentRegistry.h"
#include "framework/UIManager.h"

namespace nomlet {

void GalleryUICtrl::OnInitRoot() {
    view->AddBtn->onClick.AddListener([this] {
        ++count_;
        view->Count->SetText(std::to_string(count_));
    });
    view->CloseBtn->onClick.AddListener([this] { Close(); });
}

void GalleryUICtrl::OnOpen() {
    count_ = 0;
    view->Count->SetText("0");
}

void RegisterGallery() {
    if (!ComponentRegistry::Find("GalleryUI")) ComponentRegistry::Register<GalleryUI>("GalleryUI");
    UIManager::RegisterWindow<GalleryUICtrl>();
}

} // namespace nomlet
