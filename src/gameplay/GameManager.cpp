#include "gameplay/GameManager.h"

#include "engine/Awaitables.h"
#include "engine/Engine.h"
#include "engine/HttpClient.h"
#include "engine/HttpDate.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "framework/GlobalEvent.h"
#include "save/OfflineDoc.h"
#include "save/PlayerDoc.h"
#include "save/SaveClock.h"

namespace nomlet {

namespace {
constexpr int kDateReceivedKey = 0;

// The calendar date is a function of the whole days in the ticks (DateTime::ToCivil), and a
// different count of days is a different date: comparing the counts compares the dates.
bool SameCalendarDate(const DateTime& a, const DateTime& b) {
    return a.Ticks() / TimeSpan::kTicksPerDay == b.Ticks() / TimeSpan::kTicksPerDay;
}
} // namespace

void GameManager::ApplySettings(const Settings& settings) {
    Result<std::string> url = settings.GetString(kTimeSourceSetting);
    SetTimeSource(url ? std::move(url.value()) : std::string());
}

void GameManager::Awake() {
    // The documents' time stamps follow the game clock from now on.
    SaveClock::SetSource([this] { return ServerTime(); });
}

void GameManager::OnDestroy() { SaveClock::ResetSource(); }

void GameManager::Init() {
    // A newer synchronisation replaces one still waiting, so an old answer never lands last.
    sync_.CancelAll();
    sync_.Spawn(Synchronise());
}

void GameManager::OnApplicationFocus(bool hasFocus) {
    if (hasFocus) {
        Init();
    } else {
        StampOfflineDate();
    }
}

DateTime GameManager::ServerTime() const {
    const DateTime now = serverTime_.Add(DateTime::Now() - syncTime_).Add(timeOffset);
    return DateTime(now.Ticks(), DateTimeKind::Local);
}

void GameManager::OnDateReceived(const EventHandler<>& handler, bool subscribe) {
    dateReceivedHandlers_.RegisterEvent(kDateReceivedKey, handler, subscribe);
}

Task<void> GameManager::Synchronise() {
    std::optional<std::string> date;
    if (!timeSourceUrl_.empty()) {
        HttpRequest request;
        request.url = timeSourceUrl_;
        request.timeout = kTimeSourceTimeout;
        Result<HttpResponse> answer = co_await Engine::Current().Http().Send(std::move(request));
        if (answer) {
            date = answer->headers.Get("DATE");
        } else {
            // The device clock stands in; the next focus change tries again.
            Log::Warning("time source: {0}", answer.message());
        }
    }
    std::optional<int64_t> sourceMs;
    if (date && !date->empty()) {
        sourceMs = HttpDate::Parse(*date);
        if (!sourceMs) Log::Warning("time source: the Date field \"{0}\" is not an HTTP date", *date);
    }
    if (sourceMs) {
        serverTime_ = DateTime::FromUnixTimeMilliseconds(*sourceMs).ToLocalTime();
        Log::Info("getTime:{0} localTime:{1}", *date, serverTime_.ToString());
    } else {
        serverTime_ = DateTime::Now();
    }
    syncTime_ = DateTime::Now();
    co_await NextFrame{};
    dateReceived_ = true;
    dateReceivedHandlers_.Dispatch(kDateReceivedKey);
}

void GameManager::Update() {
    if (offlineDateSaveInterval.Update(IntervalRunner::kForever)) StampOfflineDate();
    // The day is checked on the first frame too, before the player can act: a first check a
    // second in would take back what the new day's first second gave (a fresh game's zero date
    // counts as a new day, and its resets would wipe a sign-in or an advert claim made in it).
    const bool tick = gameTimeTickInterval.Update(IntervalRunner::kForever);
    if (tick || !dayChecked_) {
        dayChecked_ = true;
        CheckNewDay();
    }
}

void GameManager::StampOfflineDate() {
    OfflineDoc& doc = OfflineDoc::Doc();
    if (!offlineDateAtStart_) offlineDateAtStart_ = doc.OfflineDate();
    doc.SetOfflineDate(ServerTime());
}

DateTime GameManager::OfflineDateAtStart() const {
    return offlineDateAtStart_ ? *offlineDateAtStart_ : OfflineDoc::Doc().OfflineDate();
}

void GameManager::CheckNewDay() {
    const DateTime now = ServerTime();
    PlayerDoc& player = PlayerDoc::Doc();
    // Any other date counts, an earlier one too (a clock set back).
    if (SameCalendarDate(player.LoginTime(), now)) return;
    player.SetLoginTime(now);
    GlobalEvent::Dispatcher().Dispatch(EventName::NewDay);
}

bool GameManager::CheckAntiAddiction(const std::optional<AntiAddictionInfo>& info) {
    if (!info) return false;
    switch (info->restrict_type) {
    case 0:
        return true;
    case 1:
        Log::Info("remain time {0}", info->remain_time);
        // No time left is no play, also when the service reports less than none.
        return info->remain_time > 0;
    default:
        return false;
    }
}

} // namespace nomlet
