/*
 * Connects the settings window to the stored sound switches and to two web pages under one base
 * address. Refresh reads the switches from AudioManager and the toggle handlers write them back,
 * so the window keeps no copy. The base address belongs to the process, not to the window, and can
 * be set before any window exists.
 */
#include "ui/SettingUICtrl.h"

#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/ui/UrlOpener.h"
#include "save/PlayerDoc.h"
#include "save/SaveDocManager.h"
#include "services/AudioManager.h"

namespace nomlet {

namespace {
// Made on first use, so it does not depend on the order in which static objects are built. An
// empty string means that no site is set.
std::string& SiteBaseUrl() {
    static std::string url;
    return url;
}
} // namespace

void SettingUI::BindWidgets(WidgetBinder& b) {
    b.Bind(CloseBtn, "CloseBtn");
    b.Bind(UserNameTxt, "UserNameTxt");
    b.Bind(UserIdTxt, "UserIdTxt");
    b.Bind(EditBtn, "EditBtn");
    b.Bind(MusicToggle, "MusicToggle");
    b.Bind(SfxToggle, "SfxToggle");
    b.Bind(ServiceBtn, "ServiceBtn");
    b.Bind(PrivacyBtn, "PrivacyBtn");
}

void SettingUICtrl::OnInitRoot() {
    view->CloseBtn->onClick.AddListener([this] { Close(); });
    view->MusicToggle->onValueChanged.AddListener([this](bool on) { (void)OnMusic(on); });
    view->SfxToggle->onValueChanged.AddListener([this](bool on) { (void)OnSfx(on); });
    // The listener records the result, not OnPrivacy itself: a direct call to the method leaves
    // LastPress unchanged.
    view->PrivacyBtn->onClick.AddListener([this] { lastPress_ = OnPrivacy(); });
    view->ServiceBtn->onClick.AddListener([this] { lastPress_ = OnService(); });
}

void SettingUICtrl::ApplySettings(const Settings& settings) {
    // A setting that cannot be read becomes an empty address, which OpenPage later refuses, so
    // start-up does not fail over it.
    Result<std::string> url = settings.GetString(kSiteSetting);
    SetSiteBaseUrl(url ? std::move(url).value() : std::string());
}

void SettingUICtrl::SetSiteBaseUrl(std::string url) {
    // A second game in the same process reads its own settings.
    ProcessState::Register("ui.SettingUICtrl", [] { SiteBaseUrl().clear(); });
    while (!url.empty() && url.back() == '/') url.pop_back();
    // The page paths begin with a slash, so trailing ones are removed first to avoid a doubled
    // slash. A value made only of slashes ends up empty and counts as not set.
    SiteBaseUrl() = std::move(url);
}

void SettingUICtrl::Refresh() {
    // Before a login there is neither; a dash says so rather than a blank.
    const std::string& uid = SaveDocManager::Instance().player_uid;
    // A missing name and an empty one become the same case here, and both show the dash.
    const std::string name = PlayerDoc::Doc().UserName().value_or(std::string());
    view->UserIdTxt->SetText(uid.empty() ? "--" : uid);
    view->UserNameTxt->SetText(name.empty() ? "--" : name);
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

Status SettingUICtrl::OnPrivacy() { return OpenPage(kPrivacyPath, "privacy policy"); }

Status SettingUICtrl::OnService() { return OpenPage(kAgreementPath, "user agreement"); }

Status SettingUICtrl::OpenPage(const char* path, const char* page) {
    // The address is a setting: the messages name the setting, never its value.
    Status opened;
    // The tests run in order and the first failure sets the message. If none fails, opened keeps
    // its default value, which counts as success.
    if (SiteBaseUrl().empty()) {
        opened = MakeError(std::string("the ") + page + " has no address: the setting " + kSiteSetting + " is not set");
    } else if (const std::string url = SiteBaseUrl() + path; !UrlOpener::IsWebAddress(url)) {
        opened = MakeError(std::string("refusing to open the ") + page + ": the setting " + kSiteSetting + " is not an http or https address");
    } else if (Status browser = UrlOpener::Open(url); !browser) {
        // The message is written here rather than taken from the browser's status, which might
        // contain the address.
        opened = MakeError(std::string("the ") + page + " did not open: the browser could not be started");
    }
    if (!opened) Log::Warning("SettingUICtrl: {0}", opened.message());
    return opened;
}

} // namespace nomlet
