/*
 * Fills the tables that screens are later built from. Component types go in first, under the names
 * that layouts use, then the window controllers by type, then the handlers that pay out advert
 * rewards. Nothing is opened here, and the reward handlers find their target only when they run,
 * so no screen has to exist yet.
 */
#include "ui/Screens.h"

#include <string_view>

#include "engine/ComponentRegistry.h"
#include "framework/UIManager.h"
#include "gameplay/ADManager.h"
#include "services/AudioComponents.h"
#include "services/LocalizationComponents.h"
#include "ui/AchieveUICtrl.h"
#include "ui/AdvertUICtrl.h"
#include "ui/AgeUICtrl.h"
#include "ui/AgeUpgradeUICtrl.h"
#include "ui/AttributeUICtrl.h"
#include "ui/ChallengeResultUICtrl.h"
#include "ui/ChestUICtrl.h"
#include "ui/ConsoleUICtrl.h"
#include "ui/EquipUICtrl.h"
#include "ui/FlyItemUICtrl.h"
#include "ui/FoodUICtrl.h"
#include "ui/GameConsole.h"
#include "ui/GetItemUICtrl.h"
#include "ui/GoldResultUICtrl.h"
#include "ui/LauncherUICtrl.h"
#include "ui/MainUICtrl.h"
#include "ui/OfflineUICtrl.h"
#include "ui/RankUICtrl.h"
#include "ui/SettingUICtrl.h"
#include "ui/ShopUICtrl.h"
#include "ui/SignInUICtrl.h"
#include "ui/TipsUICtrl.h"
#include "ui/UnlockUICtrl.h"
#include "ui/TapLoginUICtrl.h"

namespace nomlet {

namespace {
// Registers T under a name unless that name is already taken, which makes a repeated call
// harmless. The first registration wins. The name is a plain string with no tie to T, so the
// compiler does not notice a spelling that differs from the layout's.
template <typename T>
void View(std::string_view name) {
    if (!ComponentRegistry::Find(name)) ComponentRegistry::Register<T>(std::string(name));
}
} // namespace

// Only the View lines check for an earlier registration. The window and offer registrations run
// again on every call, so they have to accept a repeat.
void RegisterScreens() {
    // Layouts may give buttons and toggles a click sound.
    RegisterAudioComponents();
    // The layouts' labels carry localization components.
    RegisterLocalizationComponents();
    View<MainUI>("MainUI");
    // Types such as AttributeTypeItem are list items inside a screen, not windows: they need a
    // line here but have none in the window table below.
    View<AttributeUI>("AttributeUI");
    View<AttributeTypeItem>("AttributeTypeItem");
    View<AgeUI>("AgeUI");
    View<AgeUIEquipItem>("AgeUIEquipItem");
    View<AgeUpgradeUI>("AgeUpgradeUI");
    View<AgeUpgradeAttributeItem>("AgeUpgradeAttributeItem");
    View<FoodUI>("FoodUI");
    View<FoodTypeItem>("FoodTypeItem");
    View<UnlockUI>("UnlockUI");
    View<EquipUI>("EquipUI");
    View<EquipTypeItem>("EquipTypeItem");
    View<EquipItem>("EquipItem");
    View<GetItemUI>("GetItemUI");
    View<ChestUI>("ChestUI");
    View<ChestListItem>("ChestListItem");
    View<ChestInfoItem>("ChestInfoItem");
    View<SignInUI>("SignInUI");
    View<SignInItem>("SignInItem");
    View<AchieveUI>("AchieveUI");
    View<AchieveItem>("AchieveItem");
    View<OfflineUI>("OfflineUI");
    View<GoldResultUI>("GoldResultUI");
    View<ChallengeResultUI>("ChallengeResultUI");
    View<TipsUI>("TipsUI");
    View<ShopUI>("ShopUI");
    View<ShopListItem>("ShopListItem");
    View<SettingUI>("SettingUI");
    View<RankUI>("RankUI");
    View<RankItem>("RankItem");
    View<ConsoleUI>("ConsoleUI");
    View<AdvertUI>("AdvertUI");
    View<LauncherUI>("LauncherUI");
    View<TapLoginUI>("TapLoginUI");

    // The window table, in its order.
    UIManager::RegisterWindow<MainUICtrl>();
    // A new window with its own view type needs two entries: its view above, so that the layout
    // can name it, and its controller here, so that the manager knows it.
    UIManager::RegisterWindow<FlyItemUICtrl>();
    UIManager::RegisterWindow<AttributeUICtrl>();
    UIManager::RegisterWindow<AgeUICtrl>();
    UIManager::RegisterWindow<AgeUpgradeUICtrl>();
    UIManager::RegisterWindow<FoodUICtrl>();
    UIManager::RegisterWindow<UnlockUICtrl>();
    UIManager::RegisterWindow<EquipUICtrl>();
    UIManager::RegisterWindow<ChestUICtrl>();
    UIManager::RegisterWindow<GetItemUICtrl>();
    UIManager::RegisterWindow<SignInUICtrl>();
    UIManager::RegisterWindow<AchieveUICtrl>();
    UIManager::RegisterWindow<OfflineUICtrl>();
    UIManager::RegisterWindow<GoldResultUICtrl>();
    UIManager::RegisterWindow<ChallengeResultUICtrl>();
    UIManager::RegisterWindow<ShopUICtrl>();
    UIManager::RegisterWindow<SettingUICtrl>();
    UIManager::RegisterWindow<RankUICtrl>();
    UIManager::RegisterWindow<TipsUICtrl>();
    UIManager::RegisterWindow<GameConsole>();
    UIManager::RegisterWindow<ConsoleUICtrl>();
    UIManager::RegisterWindow<AdvertUICtrl>();
    UIManager::RegisterWindow<LauncherUICtrl>();
    UIManager::RegisterWindow<TapLoginUICtrl>();

    // The rewards of the advert offers, granted also when the screen that asked is gone.
    ADManager& adverts = ADManager::Instance();
    // The controller is looked up when the reward arrives instead of being captured, since none
    // need exist at registration. If the manager has no main controller at that moment, nothing is
    // granted. The number passed with the offer is not used, as daily gold comes in one kind.
    adverts.RegisterOffer(MainUICtrl::kDailyGoldOffer, [](int32_t) {
        if (MainUICtrl* main = UIManager::Instance().Get<MainUICtrl>()) main->GrantDailyGold();
    });
    // The chest reward goes through a static function, so it needs no chest window. Here the
    // number matters: it says which kind of opening to grant.
    adverts.RegisterOffer(ChestUICtrl::kAdvertOffer, [](int32_t kind) { ChestUICtrl::GrantAdvertOpening(kind); });
}

} // namespace nomlet
