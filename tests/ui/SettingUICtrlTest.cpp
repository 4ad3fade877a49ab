// The settings screen on the shipped layout: the player's name and id, the sound switches, and
// the two pages, which open only as http or https addresses below the publisher's site.
#include "ScreensFixture.h"

#include "engine/ui/UrlOpener.h"
#include "save/PlayerDoc.h"
#include "services/AudioManager.h"
#include "ui/SettingUICtrl.h"

namespace nomlet {
namespace {

using test::ScreensFixture;

// Works the settings screen by taps and watches what leaves it: sound switches are read back from
// AudioManager, and page addresses are caught by a recorder in place of the real opener. SetUp
// starts the game first and then installs the recorder, which appends each address to a list and
// reports success. A press on a page button leaves its status in LastPress, so a test can tell a
// refusal from an opened page. The opener and the site address are static and would outlast a
// test, so TearDown resets both before the game is taken down.
class SettingUICtrlTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // The recorder captures this fixture, so it must be removed before the fixture is
        // destroyed.
        UrlOpener::SetOpener([this](const std::string& url) {
            opened.push_back(url);
            return Status::Ok();
        });
    }
    void TearDown() override {
        UrlOpener::SetOpener(nullptr);
        SettingUICtrl::SetSiteBaseUrl({});
        ScreensFixture::TearDown();
    }
    SettingUICtrl& OpenSettings() {
        SettingUICtrl* settings = UIManager::Instance().Open<SettingUICtrl>();
        EXPECT_TRUE(RunUntil([settings] { return settings->IsOpen(); }, 90));
        return *settings;
    }
    // Hides the fixture's Tap, which addresses the main screen. A failed assertion here ends only
    // this helper, not the calling test.
    static void Tap(const std::string& path) {
        auto clicked = UIDriver::Click("SettingUI:Panel/" + path);
        ASSERT_TRUE(clicked.ok()) << clicked.message();
        // Finding the node is not enough: the click must also land on it, which fails if something
        // else covers the button.
        EXPECT_EQ(clicked->clicked, clicked->target) << "the tap reached " << clicked->hit;
    }

    std::vector<std::string> opened;
};

TEST_F(SettingUICtrlTest, ShowsTheNameTheIdAndTheStoredSwitches) {
    SaveDocManager::Instance().player_uid = "u-1234";
    PlayerDoc::Doc().SetUserName("小胖");
    // Music is turned off while effects stay on, so a screen that mixed up the two switches would
    // be noticed.
    AudioManager::EnableMusic(false);
    SettingUICtrl& settings = OpenSettings();
    EXPECT_EQ(TextOf(settings.view->UserIdTxt), "u-1234");
    EXPECT_EQ(TextOf(settings.view->UserNameTxt), "小胖");
    EXPECT_FALSE(settings.view->MusicToggle->isOn());
    EXPECT_TRUE(settings.view->SfxToggle->isOn());
    // Setting a toggle from code while opening could fire its change handler and flip the stored
    // value; this catches that.
    EXPECT_FALSE(AudioManager::IsEnableMusic()) << "showing the switch does not change it";

    Tap("MusicToggle");
    EXPECT_TRUE(AudioManager::IsEnableMusic());
    Tap("SfxToggle");
    EXPECT_FALSE(AudioManager::IsEnableSfx());
    settings.Close();
    Frame();
    // Opened again to show that the toggles are read from the stored state, which is now the
    // reverse of the first opening.
    SettingUICtrl& again = OpenSettings();
    EXPECT_TRUE(again.view->MusicToggle->isOn());
    EXPECT_FALSE(again.view->SfxToggle->isOn());
}

// The pages open below the publisher's site; a site that is not http or https, or none, opens
// nothing, and the warning names the setting, never the address.
TEST_F(SettingUICtrlTest, PagesOpenOnlyBelowAWebSiteAndTheWarningNeverShowsTheAddress) {
    struct Case {
        const char* site;
        const char* privacy; // nullptr: refused
        const char* agreement;
    };
    const Case cases[] = {
        {"https://pub.example", "https://pub.example/nomlet/privacy", "https://pub.example/nomlet/user-agreement"},
        {"http://pub.example/site/", "http://pub.example/site/nomlet/privacy", "http://pub.example/site/nomlet/user-agreement"},
        {"javascript:alert(1)//", nullptr, nullptr},
        {"file:///etc", nullptr, nullptr},
        {"https://", nullptr, nullptr},
        {"https://pub example", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    // One window serves every case, so the site has to be looked up at each press, not when the
    // window opens.
    SettingUICtrl& settings = OpenSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        SettingUICtrl::SetSiteBaseUrl(c.site);
        opened.clear();
        // Warnings reach stderr whatever the log switch says.
        testing::internal::CaptureStderr();
        Tap("PrivacyBtn");
        // Read before the next tap, which replaces the status.
        const bool privacyOk = settings.LastPress().ok();
        Tap("ServiceBtn");
        const bool agreementOk = settings.LastPress().ok();
        // Ends the capture begun above; GoogleTest allows one stderr capture at a time, so each
        // pass must close its own.
        const std::string warnings = testing::internal::GetCapturedStderr();
        if (c.privacy) {
            EXPECT_TRUE(privacyOk);
            EXPECT_TRUE(agreementOk);
            EXPECT_EQ(opened, (std::vector<std::string>{c.privacy, c.agreement}));
            EXPECT_EQ(warnings, "");
        } else {
            EXPECT_FALSE(privacyOk);
            EXPECT_FALSE(agreementOk);
            EXPECT_TRUE(opened.empty());
            EXPECT_NE(warnings.find(SettingUICtrl::kSiteSetting), std::string::npos) << warnings;
            // An empty text is found in any string, so the search makes sense only for a site that
            // has characters.
            if (*c.site) {
                EXPECT_EQ(warnings.find(c.site), std::string::npos) << "the address is a setting and is never shown";
            }
        }
    }
}

TEST_F(SettingUICtrlTest, TheSiteComesFromTheBuildSettings) {
    Settings settings(nlohmann::json{{"links", {{"siteBaseUrl", "https://from.settings.example"}}}});
    SettingUICtrl::ApplySettings(settings);
    OpenSettings();
    Tap("PrivacyBtn");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://from.settings.example/nomlet/privacy"}));
    // Settings without the entry clear the earlier site instead of keeping it. The list is not
    // emptied here, so its size stays at one.
    SettingUICtrl::ApplySettings(Settings());
    Tap("PrivacyBtn");
    EXPECT_EQ(opened.size(), 1u) << "without the setting nothing opens";
}

} // namespace
} // namespace nomlet
