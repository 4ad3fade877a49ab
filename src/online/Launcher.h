#pragma once
// The login screen's flow: restores the stored login or waits for a login button, logs in to the
// backend, makes sure the local save files belong to the account, reconciles them with the cloud
// copy (the newer save generation wins; what loses is backed up), asks the compliance verdict and
// hands over to the game (the `enter` step the bootstrap gives it).
//
// Where it differs from retrying at once without end: a failed step is run again after a growing
// pause, and after kMaxRetries failures in a row the screen shows a notice with a retry button
// and the login buttons. A backend out of reach is not a failure: the game is played on this
// device (said once, on this screen) and the uploads catch up when the backend answers again.
// Lives on a scene object of the game's first scene; its tasks die with it. Main thread only.

#include <filesystem>
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Task.h"
#include "protocol/LoginRes.h"

namespace nomlet {

class LauncherUICtrl;
class SaveDocManager;

enum class LauncherState { Choosing, PlatformSignIn, BackendLogin, Restoring, Retrying, Compliance, Blocked, Offline, InGame };
const char* LauncherStateName(LauncherState state);

class Launcher : public Component {
public:
    static constexpr int kMaxRetries = 3;
    static constexpr double kOfflineNoticeSeconds = 2; // how long the offline notice stands before play

    struct Setup {
        SaveDocManager* saves = nullptr;
        std::filesystem::path dataRoot;
        std::string deviceId;                // the guest login's device id
        std::function<void()> enter;         // enters the game (clock, windows, controller)
    };
    void Configure(Setup setup) { setup_ = std::move(setup); }

    // Button handlers.
    void OnBtnGuestClick();
    void OnBtnTapClick();
    void OnBtnRetryClick();

    LauncherState State() const { return state_; }
    int LastResult() const { return lastResult_; }
    bool PlayedOffline() const { return offline_; }
    bool Failed() const { return failed_; }
    // The login screen waits for the player: buttons shown (or a refusal it cannot get past).
    bool WaitingForPlayer() const { return state_ == LauncherState::Choosing || state_ == LauncherState::Blocked; }

    void Start() override;
    void OnDestroy() override;

private:
    Task<void> Begin();
    void KXLoginResult(const protocol::LoginRes& res);
    Task<void> Login();
    Task<void> LoginResult(int result, bool retry);
    Task<void> BackendLogin(Task<protocol::LoginRes> login);
    Task<void> PlayOffline();
    Task<void> AdmitAndFinish();
    void FinishLogin(bool saveAll);
    void OnKxException(int status);
    void ShowState(LauncherState state, bool showButtons);
    void RunLoginAction();
    LauncherUICtrl* Screen() const;

    Setup setup_;
    std::function<void()> loginAction;
    LauncherState state_ = LauncherState::Choosing;
    int lastResult_ = 0;
    int failures_ = 0; // failed attempts in a row
    bool offline_ = false;
    bool failed_ = false; // the screen could not be shown
    int exceptionHandler_ = 0;
};

} // namespace nomlet
