/*
 * Takes the player from the login screen into the game as a chain of coroutines driven by state_.
 * A button or a stored login sets loginAction, the step to run and to repeat; a backend login
 * stores its answer, and Login reads it back, reconciles the local documents with the cloud and
 * reports a step number to LoginResult. That either retries, returns to the buttons or goes on to
 * the compliance check and FinishLogin. A backend that gives no answer leads through PlayOffline
 * to the same check.
 */
#include "online/Launcher.h"

#include "engine/Awaitables.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "framework/UIManager.h"
#include "online/CloudSave.h"
#include "online/KorvixProxy.h"
#include "online/SDKManager.h"
#include "services/AssetManager.h"
#include "protocol/MessageJson.h"
#include "save/SaveDocManager.h"
#include "ui/LauncherUICtrl.h"

namespace nomlet {

using protocol::LoginRes;
using protocol::StorageRes;

const char* LauncherStateName(LauncherState state) {
    switch (state) {
    case LauncherState::Choosing: return "choosing";
    case LauncherState::PlatformSignIn: return "platform-sign-in";
    case LauncherState::BackendLogin: return "backend-login";
    case LauncherState::Restoring: return "restoring";
    case LauncherState::Retrying: return "retrying";
    case LauncherState::Compliance: return "compliance";
    case LauncherState::Blocked: return "blocked";
    case LauncherState::Offline: return "offline";
    case LauncherState::InGame: return "in-game";
    }
    // Reached only by a value outside the enumerators; with no default case, a compiler can warn
    // about a state that was added without a name.
    return "?";
}

namespace {
// Tells "no answer at all" from a refusal. Such a record carries an error too, so callers test
// this before the general error check; otherwise a lost connection would count as a failed step
// instead of leading to offline play.
bool Unreachable(const protocol::KXResBase& answer) {
    return answer.error && answer.error->error_type == KorvixProxy::kNetworkError;
}
} // namespace

LauncherUICtrl* Launcher::Screen() const { return UIManager::Instance().Get<LauncherUICtrl>(); }

void Launcher::Start() { StartTask(Begin()); }

Task<void> Launcher::Begin() {
    // The login screen's layout comes from the bundles.
    if (Status assets = co_await AssetManager::Instance().Init(); !assets) {
        Log::Error("login: the asset bundles cannot be read: {0}", assets.message());
        failed_ = true;
        co_return;
    }
    LauncherUICtrl* screen = UIManager::Instance().Open<LauncherUICtrl>(true);
    screen->onGuest = [this] { OnBtnGuestClick(); };
    screen->onTap = [this] { OnBtnTapClick(); };
    screen->onRetry = [this] { OnBtnRetryClick(); };
    // The id is kept because the handler captures this; OnDestroy or FinishLogin removes it,
    // whichever comes first, and 0 then marks it as gone.
    exceptionHandler_ = KorvixProxy::AddExceptionHandler([this](int status) { OnKxException(status); });
    if (!KorvixProxy::HasToken()) {
        ShowState(LauncherState::Choosing, true);
        co_return;
    }
    ShowState(LauncherState::Restoring, false);
    // A stored login skips the backend login: Login works from the token file, and a retry repeats
    // just that step.
    loginAction = [this] { StartTask(Login()); };
    RunLoginAction();
}

void Launcher::OnDestroy() {
    if (exceptionHandler_) KorvixProxy::RemoveExceptionHandler(exceptionHandler_);
    exceptionHandler_ = 0;
    if (UIManager::Exists()) {
        if (LauncherUICtrl* screen = Screen()) {
            // These callbacks capture this, and the screen can outlive the launcher.
            screen->onGuest = screen->onTap = screen->onRetry = nullptr;
        }
    }
}

void Launcher::ShowState(LauncherState state, bool showButtons) {
    state_ = state;
    Log::Info("login: {0}", LauncherStateName(state));
    if (LauncherUICtrl* screen = Screen()) screen->ShowButtons(showButtons);
}

void Launcher::RunLoginAction() {
    if (loginAction) loginAction();
}

void Launcher::OnBtnGuestClick() {
    if (state_ != LauncherState::Choosing) return; // one login at a time
    failures_ = 0;
    Screen()->ShowNotice("", false);
    ShowState(LauncherState::BackendLogin, false);
    // The request is made inside the lambda, so each retry sends a new one; a Task created outside
    // could be awaited only once.
    loginAction = [this] { StartTask(BackendLogin(KorvixProxy::LoginDevice(setup_.deviceId))); };
    RunLoginAction();
}

void Launcher::OnBtnTapClick() {
    if (state_ != LauncherState::Choosing) return;
    failures_ = 0;
    Screen()->ShowNotice("", false);
    // The buttons stay until the platform has said yes.
    state_ = LauncherState::PlatformSignIn;
    Log::Info("login: {0}", LauncherStateName(state_));
    SDKManager::Login(
        [this](const SDKManager::Result& result) {
            // An answer that arrives after the state has moved on is dropped, so it cannot start a
            // second login.
            if (state_ != LauncherState::PlatformSignIn) return;
            const std::string identity = result.AuthCode;
            loginAction = [this, identity] { StartTask(BackendLogin(KorvixProxy::LoginDevice(identity))); };
            ShowState(LauncherState::BackendLogin, false);
            RunLoginAction();
        },
        [this](const SDKManager::Result& result) {
            Log::Warning("login: the platform login failed: {0}", result.errorMsg);
            if (state_ == LauncherState::PlatformSignIn) ShowState(LauncherState::Choosing, true);
        });
}

void Launcher::OnBtnRetryClick() {
    // Repeats whatever loginAction holds: the device login if that step failed, or Login once the
    // backend has accepted the player. Clearing failures_ grants a full new round of automatic
    // retries.
    if (state_ != LauncherState::Choosing || !loginAction) return;
    failures_ = 0;
    Screen()->ShowNotice("", false);
    ShowState(LauncherState::Retrying, false);
    RunLoginAction();
}

Task<void> Launcher::BackendLogin(Task<LoginRes> login) {
    LoginRes res = co_await std::move(login);
    KXLoginResult(res);
}

void Launcher::KXLoginResult(const LoginRes& res) {
    if (Unreachable(res)) {
        StartTask(PlayOffline());
        return;
    }
    // Only a record with both user and session is stored; Login relies on this when it reads
    // user->uid.
    if (res.error || !res.user || !res.user->session) {
        if (!res.error) Log::Warning("login: the backend's answer carries no account");
        else Log::Warning("login: refused: {0} {1}", res.error->error_type, res.error->message);
        StartTask(LoginResult(1, true));
        return;
    }
    if (Status stored = KorvixProxy::SetToken(protocol::WriteMessage(res)); !stored) {
        Log::Error("login: {0}", stored.message());
        StartTask(LoginResult(1, true));
        return;
    }
    // From here a retry resumes at Login with the stored record instead of logging in at the
    // backend again.
    loginAction = [this] { StartTask(Login()); };
    StartTask(Login());
}

// Reports the step that failed: 2 for preparing the server documents, 3 for the version entry, 4
// for the full download; 0 means done. Step 1 is the backend login in KXLoginResult. A repeat
// starts again from the stored token, not from the failed step.
Task<void> Launcher::Login() {
    ShowState(LauncherState::Restoring, false);
    std::optional<LoginRes> res = KorvixProxy::GetToken();
    if (!res) {
        // The stored login went (a 401 while a retry was pending) or is unreadable.
        ShowState(LauncherState::Choosing, true);
        co_return;
    }
    SaveDocManager& saves = *setup_.saves;
    const std::string uid = res->user->uid;
    Log::Info("<color=cyan>login success UID:</color> {0}", uid);
    Screen()->SetInfo(uid);
    saves.player_uid = uid;
    if (!res->user->social_accounts.empty()) {
        saves.platform = res->user->social_accounts.front().platform;
        Log::Info("<color=cyan>platform:</color> {0}", saves.platform);
    }
    CloudSave::CheckBelonging(saves, setup_.dataRoot);

    StorageRes created = co_await CloudSave::InitServerDoc(saves);
    if (Unreachable(created)) co_return co_await PlayOffline();
    // A refused session is not retried, since the same stored token would be sent again; the
    // player returns to the buttons.
    if (created.error) co_return co_await LoginResult(2, created.error->error_type != protocol::KXResBase::kInvalidSession);

    StorageRes version = co_await KorvixProxy::DownloadDoc("Version");
    if (Unreachable(version)) co_return co_await PlayOffline();
    if (version.error) co_return co_await LoginResult(3, true);

    const std::string cloudVersion = version.storage ? version.storage->content_value : std::string();
    const std::vector<std::string> marked = CloudSave::MarkedForCloudCopy(saves);
    const bool cloudWins = CloudSave::CheckVersionDoc(saves, cloudVersion);
    // The full download is needed only when the cloud's generation wins or a damaged document
    // waits for its cloud copy.
    if (!cloudWins && marked.empty()) co_return co_await LoginResult(0, true);

    StorageRes all = co_await KorvixProxy::DownloadDoc("");
    if (Unreachable(all)) co_return co_await PlayOffline();
    if (all.error) co_return co_await LoginResult(4, true);
    if (cloudWins) {
        // The local copy loses: kept as it is before the folder is emptied.
        Result<std::filesystem::path> copy = CloudSave::Backup(saves, setup_.dataRoot, "older-than-cloud");
        // Without a backup nothing is emptied or overwritten, and the login still succeeds with
        // the local files.
        if (!copy) {
            Log::Error("cloud save: the local files could not be backed up ({0}); they stand", copy.message());
            co_return co_await LoginResult(0, true);
        }
        if (!copy->empty()) Log::Info("cloud save: the cloud's generation is newer; the local files are kept in {0}", copy->string());
        if (Status emptied = saves.ClearAllDockFile(); !emptied) Log::Error("cloud save: {0}", emptied.message());
        if (Status written = CloudSave::WriteEntries(saves, all.storages); !written) Log::Error("cloud save: {0}", written.message());
    } else {
        // Documents set aside as damaged take their cloud copy; the others stand.
        if (Status written = CloudSave::WriteEntries(saves, all.storages, marked); !written) {
            Log::Error("cloud save: {0}", written.message());
        } else {
            // Marks are cleared only after the write succeeded; when it fails they stay set.
            for (const std::string& key : marked) {
                Log::Info("cloud save: {0} was damaged here; it takes the cloud copy", key);
                saves.ClearCloudCopyMark(key);
            }
        }
    }
    co_return co_await LoginResult(0, true);
}

Task<void> Launcher::LoginResult(int result, bool retry) {
    lastResult_ = result;
    if (result != 0 && retry) {
        Screen()->SetErrorCode(result);
        // failures_ counts across steps and is reset only by a click: a failure at step 2 followed
        // by one at step 3 makes two.
        if (++failures_ >= kMaxRetries) {
            // Not forever in silence: the player is told and chooses when to try again.
            Log::Warning("login: step {0} keeps failing; waiting for the player", result);
            Screen()->ShowNotice("ui_login_failed", true);
            ShowState(LauncherState::Choosing, true);
            co_return;
        }
        ShowState(LauncherState::Retrying, false);
        // The pause grows with the count: with the default settings 1 second after the first
        // failure, 2 after the second. RunLoginAction then starts a new task, so retries do not
        // nest inside this one.
        co_await Delay{KorvixProxy::RetryPause(failures_)};
        RunLoginAction();
        co_return;
    }
    if (result != 0) {
        Screen()->SetErrorCode(result);
        ShowState(LauncherState::Choosing, true);
        co_return;
    }
    ShowState(LauncherState::Compliance, false);
    co_await AdmitAndFinish();
}

Task<void> Launcher::PlayOffline() {
    offline_ = true;
    ShowState(LauncherState::Offline, false);
    Log::Warning("login: the backend is out of reach; playing on this device");
    Screen()->ShowNotice("ui_login_offline", false);
    // Keeps the notice on screen for a while before the compliance check and the game follow.
    co_await Delay{kOfflineNoticeSeconds};
    co_await AdmitAndFinish();
}

// The compliance gate, then into the game; a blocked player stays on the login screen.
Task<void> Launcher::AdmitAndFinish() {
    const bool allowed = co_await SDKManager::CheckAntiAddiction();
    if (!allowed) {
        Screen()->ShowNotice("ui_login_blocked", false);
        ShowState(LauncherState::Blocked, false);
        co_return;
    }
    FinishLogin(true);
}

void Launcher::FinishLogin(bool saveAll) {
    // Removed first, so that a 401 during play no longer switches back to the login state.
    if (exceptionHandler_) KorvixProxy::RemoveExceptionHandler(exceptionHandler_);
    exceptionHandler_ = 0;
    SaveDocManager& saves = *setup_.saves;
    // Runs after Login has written any cloud entries, so the loaded documents include them. Owners
    // are filled in next and SaveAll comes last, which puts them on disk; a document that already
    // names an account keeps it.
    saves.LoadAll();
    // Files played before any login here carry no account: they become this one's.
    if (!saves.player_uid.empty()) {
        for (auto& [key, doc] : saves.AllDocs) {
            if (doc->player_uid().empty()) doc->set_player_uid(saves.player_uid);
        }
    }
    if (saveAll) saves.SaveAll();
    state_ = LauncherState::InGame;
    Log::Info("login: {0}", LauncherStateName(state_));
    if (LauncherUICtrl* screen = Screen(); screen && screen->IsOpen()) screen->Close();
    if (setup_.enter) setup_.enter();
    // The login screen's object goes; the game runs on.
    GameObject::Destroy(&gameObject());
}

void Launcher::OnKxException(int status) {
    if (status != 401) return;
    ShowState(LauncherState::Choosing, true);
}

} // namespace nomlet
