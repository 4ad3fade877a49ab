/*
 * Shows how a challenge ended and pays its reward on closing. Show must hand over the result
 * before the window opens, because OnOpen picks the sound, title and gold from those fields. Both
 * buttons lead to Claim, which pays, runs the callback and destroys the window.
 */
#include "ui/ChallengeResultUICtrl.h"

#include "config/ConfigManager.h"
#include "framework/Selector.h"
#include "framework/UIManager.h"
#include "gameplay/ClickerMain.h"
#include "gameplay/IAudio.h"
#include "gameplay/Sfx.h"
#include "gameplay/Tools.h"

namespace nomlet {

void ChallengeResultUI::BindWidgets(WidgetBinder& b) {
    b.Bind(CloseBtn, "CloseBtn");
    b.Bind(Claim, "Claim");
    b.Bind(Title, "Title");
    b.Bind(GoldNum, "GoldNum");
}

void ChallengeResultUICtrl::Show(int foodId, int count, bool success, std::function<void()> onClose) {
    m_foodId = foodId;
    m_count = count;
    m_success = success;
    m_onclose = std::move(onClose);
}

void ChallengeResultUICtrl::OnInitRoot() {
    view->CloseBtn->onClick.AddListener([this] { (void)Claim(); });
    view->Claim->onClick.AddListener([this] { (void)Claim(); });
}

void ChallengeResultUICtrl::OnOpen() {
    ClickerMain& controller = ClickerMain::Instance();
    if (IAudio* audio = controller.Audio()) audio->StopMusic();
    Sfx::Play(m_success ? "ChallengeSuccess" : "ChallengeFail");
    if (Selector* selector = view->Selector()) {
        if (SelectorEntity* entity = selector->Get("success")) entity->Select(m_success ? "1" : "0");
    }
    view->Title->SetText(Tools::GetLocalString(m_success ? "challenge_success" : "challenge_lose"));
    if (m_success) {
        const Food& food = ConfigManager::tables().TbFood.Get(m_foodId);
        // With a food gold of 10, 5 pieces, an extra reward of 2 and a gold factor of 1.5, this
        // gives 150. After a loss the field keeps its initial 0.
        gold = food.Gold * m_count * ConfigManager::tables().TbGlobalSetting.Data().foodChallengeExtraReward * controller.goldFactor;
        view->GoldNum->SetText(Tools::AmountToString(gold));
    }
}

Status ChallengeResultUICtrl::Claim() {
    if (!IsOpen()) return MakeError("the challenge result is not open");
    // A negative cost adds gold, so a reward of 150 is passed as -150.
    Tools::CostGold(-gold, true);
    // The callback is moved into a local before it runs, so the call does not depend on the
    // member.
    if (std::function<void()> onClose = std::move(m_onclose)) onClose();
    // Last: the controller is gone once the frame ends.
    UIManager::Instance().DestroyUI(this);
    return Status::Ok();
}

} // namespace nomlet
