#include "gameplay/ADManager.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/BoundedJson.h"
#include "engine/Excerpt.h"
#include "engine/Log.h"
#include "gameplay/AnalyticsEvent.h"
#include "gameplay/CSJManager.h"
#include "gameplay/Tools.h"
#include "save/AchievementDoc.h"
#include "save/GameDoc.h"
#include "save/SaveDocManager.h"

namespace nomlet {
namespace {

// Writes every changed document now: what the next start finds must match what was granted.
void SaveNow() {
    if (!SaveDocManager::Exists() || !SaveDocManager::Instance().Initialized()) return;
    SaveDocManager& saves = SaveDocManager::Instance();
    saves.WaitForWrites();
    saves.SavePass();
    saves.WaitForWrites();
}

// Writes the game document alone, now: one file for the frame to wait for, not a whole pass.
// A game document the manager may not write (its file unreadable at start) is left to the pass.
void WriteGameNow() {
    if (!SaveDocManager::Exists() || !SaveDocManager::Instance().Initialized()) return;
    SaveDocManager& saves = SaveDocManager::Instance();
    const std::vector<std::string> unsaved = saves.UnsavedDocuments();
    if (std::find(unsaved.begin(), unsaved.end(), "Game") != unsaved.end()) return SaveNow();
    GameDoc& game = GameDoc::Doc();
    // Write waits for the writes in flight: no two writes of one file at once.
    if (Status written = saves.Write("Game", game.Serialize()); !written) {
        Log::Error("adverts: the game document could not be written: {0}", written.message());
        game.Save();
    }
}

// Writes a granted reward so that a kill at any moment leaves it granted once or not at all. The
// confirmation of the view is already on disk (OnVideoFinished), so a kill before the grant is
// written has the next start grant it from there. The reward may change several documents, each
// its own file; the game document's file is the commit: it is written first, alone and durable,
// with the other changed documents' texts inside it (GrantedDocs), and only then are the other
// documents written, all of it on the writers, so that the frame waits for none of it. The texts
// are dropped from the game document in memory once the pass is handed off: the pass after that
// writes it, and no pass starts before every write of the one before is on disk, so the texts
// leave the file only once the documents they restore are written. A start that finds texts in
// the game document puts those documents back (RestoreGrantedDocuments), whichever of them the
// kill left unwritten.
void SaveGrant() {
    if (!SaveDocManager::Exists() || !SaveDocManager::Instance().Initialized()) return;
    SaveDocManager& saves = SaveDocManager::Instance();
    GameDoc& game = GameDoc::Doc();
    const std::vector<std::string> unsaved = saves.UnsavedDocuments();
    // A game document the manager may not write cannot commit.
    if (std::find(unsaved.begin(), unsaved.end(), "Game") != unsaved.end()) return SaveNow();
    nlohmann::json texts = nlohmann::json::object();
    for (auto& [key, doc] : saves.AllDocs) {
        if (key == "Game" || !doc->IsNeedSave()) continue;
        texts[key] = doc->Serialize();
        doc->Save();
    }
    // Only the game document changed: its own write is the commit.
    if (!texts.empty()) game.SetGrantedDocs(texts.dump());
    game.Save();
    saves.CommitPass("Game");
    if (!texts.empty()) game.SetGrantedDocs(std::nullopt);
}

} // namespace

std::string AdOffer::Encode() const { return arg == 0 ? name : name + ":" + std::to_string(arg); }

std::optional<AdOffer> AdOffer::Decode(const std::string& text) {
    const size_t colon = text.find(':');
    AdOffer offer{text.substr(0, colon), 0};
    if (offer.name.empty()) return std::nullopt;
    if (colon != std::string::npos) {
        const char* first = text.data() + colon + 1;
        const char* last = text.data() + text.size();
        auto [end, error] = std::from_chars(first, last, offer.arg);
        if (error != std::errc{} || end != last || first == last) return std::nullopt;
    }
    return offer;
}

void ADManager::Initialize() {
    CSJManager& adapter = CSJManager::Instance();
    network_ = &adapter;
    adapter.Init();
}

bool ADManager::IsReadyVideoAd() { return network_ && network_->IsRewardAdReady(); }

bool ADManager::IsReadyInterstitialAd() { return !GameConfig::isNoAds && network_ && network_->IsFullScreenVideoAdReady(); }

void ADManager::ShowInterstitialAD() {
    if (network_) network_->ShowFullScreenVideoAd();
}

Status ADManager::ShowVideoAD(AdOffer offer) {
    if (!offers_.count(offer.name)) return MakeError("no advert offer is called " + Excerpt(offer.name));
    if (!IsReadyVideoAd()) {
        // Rather than a button that silently does nothing: the load has started, try again soon.
        Tools::ShowTips("tips_ad_not_ready");
        return MakeError("no advert is ready");
    }
    GameDoc& game = GameDoc::Doc();
    game.SetPendingAd(offer.Encode(), false);
    onReward = std::move(offer);
    network_->ShowRewardAd([this](bool rewarded) { OnVideoFinished(rewarded); });
    AnalyticsEvent::SendEvent("total_ads");
    return Status::Ok();
}

void ADManager::OnVideoFinished(bool reward) {
    if (!reward || !onReward) return;
    // The confirmation is on disk before anything is granted.
    GameDoc::Doc().SetPendingAd(onReward->Encode(), true);
    WriteGameNow();
    // A copy: the reward may show another advert and replace onReward.
    const AdOffer offer = *onReward;
    Grant(offer);
}

void ADManager::Grant(const AdOffer& offer) {
    if (auto found = offers_.find(offer.name); found != offers_.end() && found->second) {
        found->second(offer.arg);
    } else {
        Log::Error("adverts: the confirmed view of offer {0} has no reward; only its coupon is granted", Excerpt(offer.name));
    }
    Tools::CostAdCoupon(-1, true);
    // Every confirmed view counts toward its achievement.
    AchievementDoc& achievements = AchievementDoc::Doc();
    achievements.SetAdCount(achievements.AdCount() + 1);
    GameDoc::Doc().ClearPendingAd();
    SaveGrant();
}

void ADManager::RestoreGrantedDocuments() {
    GameDoc& game = GameDoc::Doc();
    const std::optional<std::string> texts = game.GrantedDocs();
    if (!texts) return;
    Result<nlohmann::json> parsed = ParseBoundedJson(*texts, "the documents of the last granted reward", JsonLimits{kMaxGrantedDocsBytes, 8});
    if (!parsed || !parsed->is_object()) {
        Log::Error("adverts: {0}; the documents are kept as loaded", parsed ? std::string("not an object") : parsed.message());
    } else {
        SaveDocManager& saves = SaveDocManager::Instance();
        for (const auto& [key, text] : parsed->items()) {
            ISaveDoc* doc = key == "Game" ? nullptr : saves.Find(key);
            if (!doc || !text.is_string()) {
                Log::Error("adverts: the last granted reward names a document {0} that cannot be restored", Excerpt(key));
                continue;
            }
            if (Status restored = doc->Deserialize(text.get<std::string>()); !restored) {
                Log::Error("adverts: document {0} of the last granted reward: {1}", key, restored.message());
                continue;
            }
            doc->Save();
            Log::Info("adverts: document {0} restored as the last granted reward left it", key);
        }
    }
    game.SetGrantedDocs(std::nullopt);
}

void ADManager::SettlePendingReward() {
    GameDoc& game = GameDoc::Doc();
    const std::optional<std::string> pending = game.PendingAd();
    if (!pending) return;
    if (!game.PendingAdConfirmed()) {
        Log::Info("adverts: the advert shown when the game was left was not confirmed; nothing is granted");
        game.ClearPendingAd();
        return;
    }
    std::optional<AdOffer> offer = AdOffer::Decode(*pending);
    if (!offer) {
        Log::Error("adverts: the recorded advert offer {0} cannot be read; only its coupon is granted", Excerpt(*pending));
        offer = AdOffer{*pending, 0};
    }
    Log::Info("adverts: granting the confirmed view of {0} from the last run", offer->Encode());
    Grant(*offer);
}

} // namespace nomlet
