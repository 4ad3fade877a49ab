#include "online/GameBootstrap.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "config/ConfigManager.h"
#include "engine/AnimatorAssets.h"
#include "engine/BoundedJson.h"
#include "engine/DataFolderLock.h"
#include "engine/DeviceClock.h"
#include "engine/Engine.h"
#include "engine/Excerpt.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/ProcessState.h"
#include "engine/SystemRandom.h"
#include "engine/TaskScope.h"
#include "engine/TimeZone.h"
#include "framework/DateTime.h"
#include "framework/ScreenFade.h"
#include "framework/SelectText.h"
#include "gameplay/ADManager.h"
#include "gameplay/ClickerMain.h"
#include "gameplay/GameAudio.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameplayProcessState.h"
#include "gameplay/Tools.h"
#include "online/CloudSave.h"
#include "online/IBackendHost.h"
#include "online/IPlatformServices.h"
#include "online/KorvixProxy.h"
#include "online/KorvixSDKManager.h"
#include "online/Launcher.h"
#include "online/SDKManager.h"
#include "save/JsonWriterSettings.h"
#include "save/SaveDocManager.h"
#include "save/SaveRepair.h"
#include "services/AssetLayoutSource.h"
#include "services/AssetManager.h"
#include "framework/UIManager.h"
#include "services/CfgDataLoader.h"
#include "services/Localization.h"
#include "services/LocalizationTMPFontTool.h"
#include "ui/MainUICtrl.h"
#include "ui/Screens.h"
#include "ui/LauncherUICtrl.h"
#include "ui/TapLoginUICtrl.h"
#include "ui/SettingUICtrl.h"
#include "ui/TipsUICtrl.h"
#include "framework/UIDriver.h"

namespace nomlet {

namespace {
constexpr const char* kFirstGameKey = "IsFirstGame_";
constexpr const char* kVersionKey = "NowGameVersion_";
constexpr const char* kVersionTimeKey = "NowGameVersionTime_";
// The character's animation data ("Animation/Actor") out of the asset bundles, read on the spot:
// the prefab that names it is being instantiated and cannot wait. A bundle read here is kept for
// the source's other requests (the controller and the skeleton come from one bundle).
AnimatorAssets::Source AnimationFromBundles() {
    auto kept = std::make_shared<std::map<std::string, BundlePtr, std::less<>>>();
    return [kept](const std::string& path) -> Result<AnimatorAssets::Data> {
        std::optional<std::string> bundleName = AssetManager::GetAssetBundleName(path);
        if (!bundleName) return MakeError("no bundle holds " + path);
        BundlePtr bundle = AssetManager::LoadedBundle(*bundleName);
        if (auto it = kept->find(*bundleName); !bundle && it != kept->end()) bundle = it->second;
        if (!bundle) {
            Result<BundlePtr> read = AssetManager::ReadBundleNow(*bundleName);
            if (!read) return read.error();
            bundle = std::move(read).value();
            (*kept)[*bundleName] = bundle;
        }
        const size_t slash = path.rfind('/');
        AssetPtr asset = bundle->Find(slash == std::string::npos ? path : path.substr(slash + 1));
        if (!asset) return MakeError("the bundle " + *bundleName + " has no " + path);
        if (asset->Document()) return AnimatorAssets::Data{{}, asset->Document()};
        return AnimatorAssets::Data{std::string(asset->Bytes()), nullptr};
    };
}

// What a start reads before its first frame in the game (the tables, the manifest, the scene,
// the character, the sounds, the main screen), begun side by side as soon as the bundle folder is
// known. A name missing here is only read later, in its turn.
const std::vector<std::string> kStartBundles = {
    "sound", "gen/cfgdata", "AssetBundles", "prefab/sceneroot", "animation", "audio", "prefab/commonconfig",
    "prefab/food", "prefab/ui/mainui", "sprite/equipsprite", "prefab/equip", "prefab/ui/flyitemui", "prefab/flyitem",
};

} // namespace

Result<int64_t> ParseStartTime(std::string_view text) {
    const std::string t(text);
    constexpr int64_t kLastMs = (DateTime::kMaxTicks - DateTime::kUnixEpochTicks) / TimeSpan::kTicksPerMillisecond;
    if (!t.empty() && t.find_first_not_of("0123456789") == std::string::npos) {
        // Compared as text first: the digits may not fit in 64 bits.
        const std::string last = std::to_string(kLastMs);
        const size_t first = std::min(t.find_first_not_of('0'), t.size());
        const std::string significant = t.substr(first);
        if (significant.size() > last.size() || (significant.size() == last.size() && significant > last)) {
            return MakeError("\"" + Excerpt(t) + "\" is beyond the last time the game can show (" + last + ", 9999-12-31T23:59:59.999Z)");
        }
        return significant.empty() ? int64_t{0} : std::stoll(significant);
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    if (std::sscanf(t.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second, &tail) == 7 &&
        tail == 'Z' && t.size() == 20 && year >= 1970 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
        day <= DateTime::DaysInMonth(year, month) && hour < 24 && minute < 60 && second < 60) {
        const DateTime utc(year, month, day, hour, minute, second, 0, DateTimeKind::Utc);
        return (utc.Ticks() - DateTime::kUnixEpochTicks) / TimeSpan::kTicksPerMillisecond;
    }
    return MakeError("\"" + Excerpt(t) + "\" is neither Unix milliseconds nor YYYY-MM-DDTHH:MM:SSZ");
}

GameBootstrap::GameBootstrap(GameOptions options, IPlatformServices* platform)
    : options_(std::move(options)), paths_(DataPaths::Resolve(options_.dataDir)), platform_(platform) {}

GameBootstrap::~GameBootstrap() {
    if (Status done = Shutdown(); !done) Log::Error("shutdown: {0}", done.message());
}

ClickerMain& GameBootstrap::Controller() { return ClickerMain::Instance(); }

void GameBootstrap::ApplyProcessSettings() {
    bool logOn = true;
    if (auto setting = settings_.GetBool("log.enabled")) logOn = *setting;
    if (options_.log) logOn = *options_.log;
    Log::SetEnabled(logOn);
    // Documents and requests leave out nulls and defaults, compactly.
    JsonWriterSettings writer;
    writer.ignoreNull = true;
    writer.ignoreDefault = true;
    writer.indent = -1;
    JsonWriterSettings::SetCurrent(writer);
}

void GameBootstrap::ValidateFirstGame() {
    Preferences& prefs = engine_->Prefs();
    isFirstGame_ = prefs.GetInt(kFirstGameKey, 0) == 0;
    prefs.SetInt(kFirstGameKey, 1);
}

void GameBootstrap::ValidateGameVersion() {
    Preferences& prefs = engine_->Prefs();
    if (prefs.HasKey(kVersionKey) && prefs.GetString(kVersionKey) == options_.appVersion) return;
    const DateTime utc = DateTime::FromUnixTimeMilliseconds(engine_->Device().UtcNowMs());
    prefs.SetString(kVersionKey, options_.appVersion);
    prefs.SetString(kVersionTimeKey, Format("y:{0}_m:{1}_d:{2}", utc.Year(), utc.Month(), utc.Day()));
}

Status GameBootstrap::Start(IAudio* audio, IGameScreens* screens) {
    if (started_) return MakeError("start: the game is already running");
    started_ = true;
    audio_in_ = audio;
    screens_ = screens;

    // The bundles a start reads are begun first: they are read while the settings, the data
    // folder, the engine and the documents are made.
    AssetManager::SetStreamingAssetsRoot(options_.streamingAssets);
    if (options_.bundlesDir) AssetManager::SetBundleSource(BundlesDirSource(*options_.bundlesDir));
    std::vector<std::string> startBundles = kStartBundles;
    if (options_.login != LoginMode::None) startBundles.insert(startBundles.begin(), "prefab/ui/launcher");
    AssetManager::Prefetch(startBundles);

    auto loaded = Settings::Load(options_.settingsFile);
    if (!loaded) return MakeError("start: settings: " + loaded.message());
    settings_ = std::move(loaded).value();
    for (const auto& [key, value] : options_.settingOverrides) {
        // A number or a truth value is one; anything else is text.
        Result<nlohmann::json> parsed = ParseBoundedJson(value, key);
        settings_.Set(key, parsed && (parsed->is_number() || parsed->is_boolean()) ? *parsed : nlohmann::json(value));
    }
    ApplyProcessSettings();
    // The advert layer (and the platform's other adapters) before the documents.
    if (platform_) {
        if (Status platform = platform_->Start(settings_); !platform) return MakeError("start: " + platform.message());
        platformStarted_ = true;
    }

    if (Status dirs = paths_.Ensure(); !dirs) return MakeError("start: data folder: " + dirs.message());
    auto lock = DataFolderLock::Acquire(paths_.Root());
    if (!lock) return MakeError("start: " + lock.message());
    dataLock_ = std::move(lock).value();

    if (options_.utcOffsetSeconds && options_.timeZone) return MakeError("start: a UTC offset and a time zone exclude each other");
    TimeZone zone = TimeZone::System();
    if (options_.utcOffsetSeconds) {
        const int offset = *options_.utcOffsetSeconds;
        if (offset < TimeZone::kMinOffsetSeconds || offset > TimeZone::kMaxOffsetSeconds) {
            return MakeError("start: the UTC offset of " + std::to_string(offset) + " s is outside -12:00 to +14:00");
        }
        zone = TimeZone::Fixed(offset);
    } else if (options_.timeZone) {
        auto previous = TimeZone::SetProcessZone(*options_.timeZone);
        if (!previous) return MakeError("start: " + previous.message());
        previousZone_ = std::move(previous).value();
    }
    EngineOptions engineOptions;
    if (options_.startUtcMs) {
        engineOptions.deviceClock = std::make_unique<ManualDeviceClock>(*options_.startUtcMs, zone);
    } else {
        engineOptions.deviceClock = std::make_unique<SystemDeviceClock>(zone);
    }
    engineOptions.seed = options_.seed;
    Preferences prefs(paths_.PreferencesFile());
    if (Status read = prefs.Load(); !read) return MakeError("start: preferences: " + read.message());
    engineOptions.preferences = std::move(prefs);
    if (options_.audioDevice) engineOptions.audio = options_.audioDevice();
    engine_ = std::make_unique<Engine>(std::move(engineOptions));
    // A save pass waits for the writes of the one before (see GameOptions::deterministicSaves):
    // at the end of the frame, just before the pass (this hook comes before the save manager's),
    // so that the frame's own work runs beside the writes.
    if (options_.deterministicSaves) {
        writesBeforePass_ = std::make_unique<EndOfFrameHook>(engine_->AddEndOfFrameHook([this] { BeforeSavePass(); }));
    }

    Log::Info("graphics: {0}", "null");
    Log::Info("device clock: {0}, {1}", options_.startUtcMs ? "manual" : "system", zone.Describe());
    ValidateFirstGame();
    ValidateGameVersion();

    AssetManager::SetResourcesRoot(options_.resourcesDir);
    AssetManager::SetPersistentDataRoot(paths_.Root());
    AnimatorAssets::SetSource(AnimationFromBundles());

    auto saveConfig = SaveDocManagerConfig::FromSettings(settings_, paths_);
    if (!saveConfig) return MakeError("start: save settings: " + saveConfig.message());
    saveConfig->beforeWrite = options_.beforeSaveWrite;
    SaveDocManager& saves = SaveDocManager::Instance();
    if (Status init = saves.Initialize(std::move(saveConfig).value()); !init) return MakeError("start: " + init.message());
    saves_ = &saves;
    // After the save manager's pass, which Initialize hooked to the frame's end.
    if (options_.deterministicSaves) {
        writesAfterPass_ = std::make_unique<EndOfFrameHook>(engine_->AddEndOfFrameHook([this] { AfterSavePass(); }));
    }

    if (Status tables = LoadConfigNow(); !tables) return MakeError("start: tables: " + tables.message());

    if (options_.login == LoginMode::None) {
        EnterGame();
        for (int frame = 0; frame < kMaxStartFrames && !enterResult_->has_value(); ++frame) StepFrame();
        if (!enterResult_->has_value()) return MakeError("start: the game scene did not load within " + std::to_string(kMaxStartFrames) + " frames");
        if (!**enterResult_) return MakeError("start: " + (*enterResult_)->message());
        // A confirmed advert view the last run did not save as granted.
        ADManager::Instance().SettlePendingReward();
        return Status::Ok();
    }
    StartWindows();
    if (Status screen = StartLoginScreen(); !screen) return screen;
    return RunLogin(options_.autoLogin, options_.autoLogin);
}

void GameBootstrap::BeforeSavePass() {
    writesPendingAtPass_ = false;
    if (!saves_ || saves_->PendingWrites() == 0) {
        startWritesInFlight_ = false;
        return;
    }
    // The writes of entering the game (every document) are not waited for while the passes after
    // them would do nothing once they ended. The start's frames go on beside them; every later
    // write is on disk by the end of the frame after it.
    if (startWritesInFlight_ && saves_->FramePassIdleAt(engine_->Frame().UnscaledTime())) {
        writesPendingAtPass_ = true;
        return;
    }
    startWritesInFlight_ = false;
    saves_->WaitForWrites();
}

void GameBootstrap::AfterSavePass() {
    // The first pass after entering the game: writes in flight now that were not before it are the
    // ones it began (every other writer of the documents waits for its own writes).
    if (!firstPassAhead_) return;
    firstPassAhead_ = false;
    if (saves_ && !writesPendingAtPass_ && saves_->PendingWrites() > 0) startWritesInFlight_ = true;
}

Status GameBootstrap::RunLogin(bool pressGuest, bool confirmPlatform) {
    bool pressed = false;
    bool confirmed = false;
    for (int frame = 0; frame < kMaxLoginFrames; ++frame) {
        if (std::optional<Status> failed = EnterFailure()) return MakeError("start: " + failed->message());
        if (InGame()) return Status::Ok();
        if (TapLoginUICtrl* dialog = UIManager::Instance().Get<TapLoginUICtrl>(); dialog->IsOpen()) {
            if (!confirmPlatform || confirmed) return Status::Ok();
            Result<UIDriver::ClickResult> click = UIDriver::Click("TapLoginUI:Panel/ConfirmBtn");
            if (!click) return MakeError("start: the platform's login dialog: " + click.message());
            confirmed = true;
        }
        Launcher* login = LoginScreen();
        if (login && login->Failed()) return MakeError("start: the login screen could not be shown (see the errors above)");
        LauncherUICtrl* screen = UIManager::Instance().Get<LauncherUICtrl>();
        if (login && login->WaitingForPlayer() && screen->IsOpen()) {
            if (!pressGuest || pressed || login->State() != LauncherState::Choosing) return Status::Ok();
            // Pressed as the player presses it: through the screen's hit testing.
            Result<UIDriver::ClickResult> click = UIDriver::Click("LauncherUI:buttons/BtnGuest");
            if (!click) return MakeError("start: the guest login: " + click.message());
            Log::Info("login: nobody to choose: the guest login");
            pressed = true;
        }
        StepFrame();
    }
    return MakeError("start: the login did not finish within " + std::to_string(kMaxLoginFrames) + " frames");
}

void GameBootstrap::StartWindows() {
    if (windowsStarted_) return;
    windowsStarted_ = true;
    // For the whole run beside the windows: the selectors' texts from the localization table,
    // the font data and the screen fade.
    SelectText::SetLocalizer([](const std::string& key) { return Localization::GetLocalString(key); });
    GameObject::Create("LocalizationTMPFontTool")->AddComponent<LocalizationTMPFontTool>();
    ScreenFade::Create();
    Tools::SetBuildVersion(options_.appVersion);

    // The window manager, with layouts from the bundles, and the game's screens: the main
    // screen's controller is what the clicker controller opens windows through.
    RegisterScreens();
    UIManager& windows = UIManager::Instance();
    windows.SetLayoutSource(std::make_shared<AssetLayoutSource>());
    windows.Initialize();
    TipsUICtrl::InstallTipsHandler();
}

Status GameBootstrap::StartLoginScreen() {
    auto client = KorvixSettings::FromSettings(settings_);
    if (!client) return MakeError("start: backend settings: " + client.message());
    KorvixSettings backend = std::move(client).value();
    if (backend.Domain.empty()) {
        if (!backendHost_) return MakeError("start: no backend address is configured (backend.baseUrl) and none runs in the game");
        backendHost_->FollowClock(engine_->Device().UtcNowMs());
        auto served = backendHost_->Start(settings_, paths_, backend);
        if (!served) return MakeError("start: the game's own backend: " + served.message());
        backendStarted_ = true;
        backend = std::move(served).value();
        Log::Info("backend: korvixd runs in the game (loopback)");
    } else {
        Log::Info("backend: the configured server");
    }
    KorvixProxy::Configure(std::move(backend), paths_.Root());
    if (settings_.Has("backend.leaderboardId")) {
        if (Result<std::string> board = settings_.GetString("backend.leaderboardId")) KorvixSDKManager::Instance().leaderBoard.boardId = *board;
    }
    SDKManager::Init();
    Launcher* launcher = GameObject::Create("Launcher")->AddComponent<Launcher>();
    launcher->Configure({saves_, paths_.Root(), DeviceId(), [this] { EnterGame(); }});
    launcher_ = Handle<Launcher>(launcher);
    return Status::Ok();
}

Launcher* GameBootstrap::LoginScreen() const { return launcher_.Get(); }

std::optional<Status> GameBootstrap::EnterFailure() const {
    if (!enterResult_ || !enterResult_->has_value() || (*enterResult_)->ok()) return std::nullopt;
    return **enterResult_;
}

std::string GameBootstrap::DeviceId() {
    constexpr const char* kDeviceIdKey = "DeviceUniqueIdentifier";
    Preferences& prefs = engine_->Prefs();
    if (prefs.HasKey(kDeviceIdKey) && !prefs.GetString(kDeviceIdKey).empty()) return prefs.GetString(kDeviceIdKey);
    // Not from the game's seeded random: two games of one seed are still two devices.
    unsigned char bytes[16];
    std::string id;
    if (SystemRandomBytes(bytes, sizeof bytes)) {
        static const char* kHex = "0123456789abcdef";
        for (unsigned char b : bytes) {
            id += kHex[b >> 4];
            id += kHex[b & 15];
        }
    } else {
        id = std::to_string(engine_->Device().UtcNowMs()) + std::to_string(reinterpret_cast<uintptr_t>(this));
    }
    prefs.SetString(kDeviceIdKey, id);
    if (Status saved = prefs.Save(); !saved) Log::Error("preferences: {0}", saved.message());
    return id;
}

void GameBootstrap::EnterGame() {
    SaveDocManager& saves = *saves_;
    // Entering the game: every document (loaded once, by Initialize, or again by the login)
    // held to the tables and marked for saving, then the game clock and the controller.
    ADManager::RestoreGrantedDocuments();
    SaveRepair::ApplyToGame();
    saves.SaveAll();
    firstPassAhead_ = true;
    GameManager& clock = GameManager::Instance();
    clock.ApplySettings(settings_);
    SettingUICtrl::ApplySettings(settings_);
    clock.Init();
    // The platform's advert network starts once the engine runs its callbacks.
    if (platform_) ADManager::Instance().Initialize();
    if (options_.login != LoginMode::None) {
        // The uploads of the documents, for as long as the game runs.
        GameObject::Create("CloudSync")->AddComponent<CloudSync>()->Attach(saves);
        // A session the backend refuses from now on sends the player back to the login screen.
        sessionHandler_ = KorvixProxy::AddExceptionHandler([this](int status) {
            if (status != 401 || sessionLost_) return;
            sessionLost_ = true;
            Log::Warning("login: the backend refused the session; back to the login screen");
        });
    }
    StartWindows();

    ClickerMain& controller = ClickerMain::Instance();
    controller.SetScreens(screens_ ? screens_ : UIManager::Instance().Get<MainUICtrl>());
    IAudio* audio = audio_in_;
    if (!audio) {
        audio_ = std::make_unique<GameAudio>();
        Sfx::SetPlayer(audio_.get());
        audio = audio_.get();
    }
    controller.SetAudio(audio);
    enterResult_ = std::make_shared<std::optional<Status>>();
    auto result = enterResult_;
    const bool afterLogin = options_.login != LoginMode::None;
    controller.StartTask(LambdaTask([&controller, result, afterLogin]() -> Task<void> {
        *result = co_await controller.Init();
        if (!afterLogin) co_return; // Start goes on from here
        if (!**result) {
            Log::Error("start: {0}", (*result)->message());
            co_return;
        }
        ADManager::Instance().SettlePendingReward();
    }));
}

void GameBootstrap::StepFrame() {
    // A frame that would only find the backend's answer still missing waits for it a little, so
    // that an exchange takes a few frames, however fast the frames run.
    if (options_.login != LoginMode::None && engine_->Http().InFlight() > 0) engine_->Http().WaitForActivity(kNetworkWait);
    engine_->Workers().WaitIdle();
    engine_->Step(kFrameSeconds);
    if (backendStarted_) backendHost_->FollowClock(engine_->Device().UtcNowMs());
}

Status GameBootstrap::Shutdown() {
    if (shutDown_ || !engine_) {
        shutDown_ = true;
        StopPlatform();
        ReleaseProcessHolds();
        return Status::Ok();
    }
    shutDown_ = true;
    Status result;
    // The moment the game was left, for the offline earnings of the next start.
    if (started_ && GameManager::Exists()) GameManager::Instance().StampOfflineDate();
    if (SaveDocManager::Instance().Initialized()) {
        SaveDocManager& saves = SaveDocManager::Instance();
        // A pass never starts while writes of the previous one are pending.
        saves.WaitForWrites();
        saves.SavePass();
        saves.WaitForWrites();
        if (const std::vector<std::string> unsaved = saves.UnsavedDocuments(); !unsaved.empty()) {
            std::string names;
            for (const std::string& key : unsaved) names += (names.empty() ? "" : ", ") + key;
            result = MakeError("these documents were not saved (see the errors above): " + names);
        }
    }
    if (engine_->Prefs().Dirty()) {
        if (Status prefs = engine_->Prefs().Save(); !prefs) {
            const std::string message = "preferences: " + prefs.message();
            result = MakeError(result.ok() ? message : result.message() + "; " + message);
        }
    }
    saves_ = nullptr;
    if (sessionHandler_) KorvixProxy::RemoveExceptionHandler(sessionHandler_);
    sessionHandler_ = 0;
    // An advert still playing goes before the engine that runs it.
    StopPlatform();
    writesBeforePass_.reset();
    writesAfterPass_.reset();
    engine_.reset();
    // The game's own backend after the engine (no request of the game is left in flight).
    if (backendStarted_) {
        backendStarted_ = false;
        backendHost_->Stop();
    }
    ClearProcessState(); // takes the effects player out before it goes
    audio_.reset();
    ReleaseProcessHolds();
    return result;
}

void GameBootstrap::StopPlatform() {
    if (!platformStarted_) return;
    platformStarted_ = false;
    platform_->Stop();
}

void GameBootstrap::ReleaseProcessHolds() {
    if (previousZone_) {
        TimeZone::RestoreProcessZone(*previousZone_);
        previousZone_.reset();
    }
    dataLock_.reset();
}

void GameBootstrap::ClearProcessState() {
    // Every layer the game runs on registers its state (again: a no-op), then all of it is reset.
    RegisterGameplayProcessState();
    ProcessState::Register("online.KorvixProxy", [] { KorvixProxy::Reset(); });
    ProcessState::Register("online.SDKManager", [] { SDKManager::Reset(); });
    ProcessState::ResetAll();
}

} // namespace nomlet
