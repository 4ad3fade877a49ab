#include "ui/SettingUICtrl.h"

#include "services/AudioManager.h"

namespace nomlet {

void SettingUICtrl::OnInitRoot() {
    view->CloseBtn->onClick.AddListener([this] { Close(); });
    view->MusicToggle->onValueChanged.AddListener([this](bool on) { (void)OnMusic(on); });
    view->SfxToggle->onValueChanged.AddListener([this](bool on) { (void)OnSfx(on); });
}

void SettingUICtrl::Refresh() {
    // Showing the stored value stores it again: harmless, and the mixer follows the preference.
    view->MusicToggle->SetIsOn(AudioManager::IsEnableMusic());
    view->SfxToggle->SetIsOn(AudioManager::IsEnableSfx());
}

Status SettingUICtrl::OnMusic(bool on) {
    AudioManager::EnableMusic(on);
    return Status::Ok();
}

Status SettingUICtrl::OnSfx(bool on) {
    AudioManager::EnableSfx(on);
    return Status::Ok();
}

} // namespace nomlet
