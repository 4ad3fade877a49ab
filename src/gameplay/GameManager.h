#pragma once
// The game clock, a scene singleton: the game's notion of "now". It takes the time from the Date
// field of an HTTP answer of the time source (the setting "timeSource.url"), so that daily rewards,
// cooldowns and day changes do not rest on the device clock alone, and falls back to the device
// clock when the setting is empty or the source does not answer with a date. Once a second it
// checks whether ServerTime() has moved into another calendar day than the player document's
// LoginTime (NewDay on the global bus); every 30 seconds, and on its first frame, it stamps the
// offline document's OfflineDate. It is also the documents' "now" (SaveClock) while it exists.
//
// A synchronisation runs at Init() and whenever the application regains focus; a new one
// replaces one still waiting for its answer. Main thread only.

#include <chrono>
#include <optional>
#include <string>

#include "engine/Task.h"
#include "engine/TaskScope.h"
#include "framework/BaseMonoManager.h"
#include "framework/DateTime.h"
#include "framework/EventHandler.h"
#include "framework/IntervalRunner.h"
#include "framework/ParamedEventDispatcher.h"
#include "framework/TimeSpan.h"
#include "gameplay/AntiAddictionInfo.h"

namespace nomlet {

class Settings;

class GameManager : public BaseMonoManager<GameManager> {
public:
    static constexpr const char* kTimeSourceSetting = "timeSource.url";
    // A time source that has not answered by then is given up; the device clock stands in.
    static constexpr std::chrono::milliseconds kTimeSourceTimeout{10'000};

    GameManager() = default;

    // The address of the time source; empty: the device clock (no request is made).
    void SetTimeSource(std::string url) { timeSourceUrl_ = std::move(url); }
    // Takes the address from the setting "timeSource.url" (absent: empty).
    void ApplySettings(const Settings& settings);
    const std::string& TimeSource() const { return timeSourceUrl_; }

    // Starts a synchronisation; the start-up flow calls it once when the game scene is entered.
    void Init();
    // The engine's focus notice: losing focus stamps the offline date at once (the process may not
    // come back), regaining it synchronises again.
    void OnApplicationFocus(bool hasFocus) override;
    // Sets the offline document's OfflineDate to ServerTime(): every 30 seconds, on losing the
    // focus and when the game is left.
    void StampOfflineDate();
    // The OfflineDate the game started with: the last stamp of the previous run, kept when this
    // run's first stamp (on the first frame) overwrites the document's. The offer of offline
    // earnings at the start counts from it. Before that stamp: the document's date.
    DateTime OfflineDateAtStart() const;

    // The time at the last synchronisation moved on by the device clock since, plus timeOffset; a
    // local time of the device's zone. Before any synchronisation: the device's local now plus
    // timeOffset.
    DateTime ServerTime() const;

    // Subscribes (true) or unsubscribes (false) a handler called after each synchronisation.
    void OnDateReceived(const EventHandler<>& handler, bool subscribe);

    bool DateReceived() const { return dateReceived_; }
    DateTime SyncTime() const { return syncTime_; }
    DateTime ServerTimeAtSync() const { return serverTime_; }

    // The verdict on the compliance service's answer: true when the account may play now.
    static bool CheckAntiAddiction(const std::optional<AntiAddictionInfo>& info);

    // Added to the server time; the debug console shifts it by days, hours and minutes.
    TimeSpan timeOffset;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Task<void> Synchronise();
    void CheckNewDay();

    bool dateReceived_ = false; // a synchronisation has completed
    DateTime syncTime_;         // device local time at the last synchronisation
    DateTime serverTime_;       // the source's time, in the device's zone, at the last synchronisation
    IntervalRunner gameTimeTickInterval{1, 0, false};     // the once-a-second day check
    bool dayChecked_ = false; // the first frame's day check is done
    IntervalRunner offlineDateSaveInterval{30, 30, false}; // the offline stamp, first on the first frame
    std::optional<DateTime> offlineDateAtStart_; // kept by the first stamp
    std::string timeSourceUrl_;
    // The handlers of OnDateReceived, all under one key.
    detail::EventChannel<int> dateReceivedHandlers_;
    TaskScope sync_{"GameManager"}; // the synchronisation in flight, if any
};

} // namespace nomlet
