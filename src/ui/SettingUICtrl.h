#pragma once
// The settings screen: the player's name and user id, the music and sound switches of
// AudioManager (remembered in the preferences), and the privacy policy and user agreement pages,
// opened in the browser below the publisher's site (the setting links.siteBaseUrl). Only an http
// or https address is opened; anything else is refused with a warning. The addresses are settings
// and are never shown or logged. The name editing button is not wired to anything and stays
// hidden.

#include <string>

#include "engine/Result.h"
#include "engine/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/BaseUI.h"
#include "framework/UIView.h"

namespace nomlet {

class SettingUI : public UIView {
public:
    Handle<Button> CloseBtn, EditBtn, ServiceBtn, PrivacyBtn;
    Handle<Text> UserNameTxt, UserIdTxt;
    Handle<Toggle> MusicToggle;
    Handle<Toggle> SfxToggle;

protected:
    void BindWidgets(WidgetBinder& b) override;
};

class SettingUICtrl : public BaseUI<SettingUI> {
public:
    static constexpr const char* kSiteSetting = "links.siteBaseUrl";
    static constexpr const char* kPrivacyPath = "/nomlet/privacy";
    static constexpr const char* kAgreementPath = "/nomlet/user-agreement";

    EWinSortingGroup SortingGroup() const override { return EWinSortingGroup::Normal; }
    std::string Prefab() const override { return "Setting/SettingUI"; }
    void OnInitRoot() override;
    void OnOpen() override { Refresh(); }

    // Takes the publisher's site from the build settings (empty when it is not set); for the run.
    static void ApplySettings(const Settings& settings);
    static void SetSiteBaseUrl(std::string url);

    // The name, the user id and the stored switches.
    void Refresh();
    Status OnMusic(bool on);
    Status OnSfx(bool on);
    Status OnPrivacy();
    Status OnService();

    // What the last click on a link said (the headless player reads it).
    const Status& LastPress() const { return lastPress_; }

private:
    static Status OpenPage(const char* path, const char* page);

    Status lastPress_;
};

} // namespace nomlet
