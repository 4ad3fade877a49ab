#pragma once
// Starts the game: the process-wide settings made once at start-up, the engine (system or manual
// device clock in the device's zone, seedable random, null renderer), the assets, the save
// documents, the configuration tables, then (LoginMode::Screen) the login screen, and the game
// clock and the clicker controller, in the order the game's start-up makes them. Without the
// login screen (LoginMode::None: tests, the balance bot) it enters the game at once and runs
// frames until the controller is ready. With it, Start returns once the login screen is up; the
// login flow (Launcher) enters the game through the same steps when it is done, during a frame.
// The backend is the configured one, or korvixd run in this process (IBackendHost) when none is.
//
// Ownership: the bootstrap owns the engine, and so every scene singleton (save manager, game
// clock, controller). The platform adapters it is given (IPlatformServices) are started from the
// settings before the documents load and stopped before the engine goes. Shutdown (or the
// destructor) stamps the offline date, makes a last save pass, waits for the writes and clears the
// process-wide state (global bus, tables, assets, sound player), so that another bootstrap can run
// in the same process. One bootstrap at a time. Main thread only.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/DataFolderLock.h"
#include "engine/DataPaths.h"
#include "engine/Handle.h"
#include "engine/Result.h"
#include "engine/Settings.h"

namespace nomlet {

class Engine;
class EndOfFrameHook;
class GameAudio;
class IAudio;
class IAudioDevice;
class IGameScreens;
class IPlatformServices;
class IBackendHost;
class ClickerMain;
class Launcher;
class SaveDocManager;

// Whether the game starts behind the login screen.
enum class LoginMode { None, Screen };

struct GameOptions {
    LoginMode login = LoginMode::None;
    // Runs nobody sits in front of (scripts, checks): when the login screen waits for a choice at
    // start, the guest button is pressed for the player.
    bool autoLogin = false;
    // Settings given on the command line, over the settings file ("backend.baseUrl" = "http://...");
    // a value that reads as a number or true/false is one.
    std::vector<std::pair<std::string, std::string>> settingOverrides;
    std::filesystem::path settingsFile;           // the build settings (settings/nomlet.json)
    std::optional<std::filesystem::path> dataDir; // the persistent data folder; default from the environment
    std::filesystem::path streamingAssets;        // the folder that holds "AssetBundles/"
    // When set, the bundles folder itself (any name); the bundles are read from it rather than
    // from streamingAssets/AssetBundles.
    std::optional<std::filesystem::path> bundlesDir;
    std::filesystem::path resourcesDir;           // the built-in resources (data/Resources)
    uint64_t seed = 1;                            // every random draw of the run follows from it
    // The device clock: given a start, a manual clock from that instant that moves with frame time
    // (repeatable runs); otherwise the system's real-time clock.
    std::optional<int64_t> startUtcMs;
    // The device's zone: a fixed UTC offset (local minus UTC, seconds), or an IANA zone made the
    // process's zone (TZ) for the run; neither: the process's zone. They exclude each other.
    std::optional<int> utcOffsetSeconds;
    std::optional<std::string> timeZone;
    std::optional<bool> log;                      // overrides the setting "log.enabled"
    std::string appVersion = "0.1.0";
    // Each frame's save pass waits for the save files written by the previous one, so that which
    // frames write (and the save generation) does not depend on the disk's speed; the start's
    // frames go on beside the writes of entering the game while their passes would do nothing
    // after them. A run that only needs the game's state to repeat (the bot) turns it off and lets
    // the writes run behind.
    bool deterministicSaves = true;
    // Called on the writer thread before each document's file is written (tests hold a write).
    std::function<void(const std::string& key)> beforeSaveWrite;
    // Makes the sound device the engine plays through (the window's sound card); unset or
    // returning null: the null device, silent.
    std::function<std::unique_ptr<IAudioDevice>()> audioDevice;
};

// A start time for the device clock: Unix milliseconds, or "YYYY-MM-DDTHH:MM:SSZ" (UTC), from
// 1970 to the end of 9999.
Result<int64_t> ParseStartTime(std::string_view text);

class GameBootstrap {
public:
    static constexpr double kFrameSeconds = 1.0 / 30; // the game runs at 30 frames a second
    static constexpr int kMaxStartFrames = 600;       // a start that takes longer has failed
    // A login (retries and their pauses included) that takes longer has failed.
    static constexpr int kMaxLoginFrames = 30 * 600;
    static constexpr std::chrono::milliseconds kNetworkWait{100};

    // `platform` (may be null: no advert network, as in tests of the start-up) must outlive the
    // bootstrap.
    explicit GameBootstrap(GameOptions options, IPlatformServices* platform = nullptr);
    ~GameBootstrap();
    GameBootstrap(const GameBootstrap&) = delete;
    GameBootstrap& operator=(const GameBootstrap&) = delete;

    // Everything up to a ready controller, with the game's screens (the main screen's controller
    // answers the clicker controller) and the game's sound (AudioManager, also installed as the
    // effects player) unless a test gives its own. A given music player or screens object must
    // outlive the bootstrap. On failure nothing of the game runs and the error says which step
    // failed and why.
    Status Start(IAudio* audio = nullptr, IGameScreens* screens = nullptr);

    // One frame of kFrameSeconds. Work handed to the engine's workers in earlier frames (asset
    // reads) is finished first, so a run takes the same frames whatever the machine's speed.
    void StepFrame();
    // Leaves the game: a last save pass, then every write finished. Safe to call twice.
    Status Shutdown();

    // Where the backend korvixd runs when no address is configured; must outlive the bootstrap.
    void SetBackendHost(IBackendHost* host) { backendHost_ = host; }
    // The login flow while the login screen is up; null before Start, without the login screen
    // and once the game is entered.
    Launcher* LoginScreen() const;
    // The game is entered and its controller ready (at once after Start without the login screen).
    bool InGame() const { return enterResult_ && enterResult_->has_value() && (*enterResult_)->ok(); }
    // Why entering the game failed, if it did.
    std::optional<Status> EnterFailure() const;
    // The backend refused the session while the game ran (HTTP 401): the stored login is gone
    // and the player must log in again (the window and the headless game start over at the
    // login screen).
    bool SessionLost() const { return sessionLost_; }
    // Runs frames until the game is entered (its controller ready) or the login screen waits for
    // the player (its buttons, or the platform's login dialog of the compliance check); with
    // `pressGuest` the guest button is pressed when it waits for a choice, with `confirmPlatform`
    // the platform dialog's confirm button when it opens.
    Status RunLogin(bool pressGuest, bool confirmPlatform);
    // The guest login's device id: made once per data folder and kept in the preferences.
    std::string DeviceId();

    Engine& engine() { return *engine_; }
    ClickerMain& Controller();
    const Settings& settings() const { return settings_; }
    const DataPaths& paths() const { return paths_; }
    const GameOptions& options() const { return options_; }
    bool IsFirstGame() const { return isFirstGame_; }
    bool Running() const { return started_ && !shutDown_; }

private:
    // The windows beside the game (selectors' texts, fonts, screen fade, window manager).
    void StartWindows();
    // The rest of the start-up after the login: documents held to the tables and saved, clock,
    // advert network, controller (its Init started, finished in a later frame).
    void EnterGame();
    Status StartLoginScreen();

    // With deterministic saves, around each frame's save pass: before it, waits for the writes of
    // the previous pass (but not for those of entering the game while the pass would do nothing
    // after them); after the first pass after entering the game, notes when its writes began.
    void BeforeSavePass();
    void AfterSavePass();

    void ApplyProcessSettings();
    void ValidateFirstGame();
    void ValidateGameVersion();
    void ClearProcessState();
    void StopPlatform();
    // Gives back what the game held of the process: the time zone it set and the data folder.
    void ReleaseProcessHolds();

    GameOptions options_;
    Settings settings_;
    DataPaths paths_;
    IPlatformServices* platform_ = nullptr;
    bool platformStarted_ = false;
    IBackendHost* backendHost_ = nullptr;
    bool backendStarted_ = false;
    IAudio* audio_in_ = nullptr;
    IGameScreens* screens_ = nullptr;
    bool windowsStarted_ = false;
    Handle<Launcher> launcher_;
    int sessionHandler_ = 0;
    bool sessionLost_ = false;
    std::shared_ptr<std::optional<Status>> enterResult_; // set when the controller's Init is started
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<EndOfFrameHook> writesBeforePass_; // with deterministicSaves
    std::unique_ptr<EndOfFrameHook> writesAfterPass_;  // with deterministicSaves
    bool firstPassAhead_ = false;            // the game was entered; its first pass is to come
    bool startWritesInFlight_ = false;       // that pass began writes, which are still in flight
    bool writesPendingAtPass_ = false;       // this frame's pass found those writes still in flight
    std::unique_ptr<GameAudio> audio_; // the game's sound when Start was given none; outlives the engine
    std::optional<DataFolderLock> dataLock_; // held from Start until every write of Shutdown is done
    SaveDocManager* saves_ = nullptr; // lives on a scene object of the engine; null before Start
    std::optional<std::optional<std::string>> previousZone_; // TZ before options_.timeZone replaced it
    bool isFirstGame_ = false;
    bool started_ = false;
    bool shutDown_ = false;
};

} // namespace nomlet
