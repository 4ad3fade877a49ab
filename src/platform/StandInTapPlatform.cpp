/*
 * Answers login and compliance calls from local state. A login decision comes from a script or
 * from the dialog and goes through Decide into answered_ or next_; the Login coroutine polls for
 * it once a frame and hands it to Answer, which issues the identity and remembers the account in
 * the preferences. Compliance runs beside it: StartCompliance spawns Report, which ends in
 * ReportCompliance and the registered callback. Init or ApplySettings has to come before a login,
 * since either one gives keyFile_ its path.
 */
#include "platform/StandInTapPlatform.h"

#include "engine/Awaitables.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "framework/UIManager.h"
#include "protocol/PlatformIdentity.h"
#include "ui/TapLoginUICtrl.h"

namespace nomlet {

namespace {

// Null without an engine, so callers must check it; ids and accounts are then not remembered.
Preferences* Prefs() { return Engine::HasCurrent() ? &Engine::Current().Prefs() : nullptr; }

// UTC milliseconds for the issued identity, or 0 without an engine.
int64_t NowMs() { return Engine::HasCurrent() ? Engine::Current().Device().UtcNowMs() : 0; }

} // namespace

StandInTapPlatform::~StandInTapPlatform() { Reset(); }

Status StandInTapPlatform::ApplySettings(const Settings& settings) {
    // Starts from the path in use, so applying settings again without this key keeps an earlier
    // choice.
    std::filesystem::path keyFile = keyFile_.empty() ? dataRoot_ / kKeyFileName : keyFile_;
    if (settings.Has("tap.standIn.keyFile")) {
        Result<std::string> file = settings.GetString("tap.standIn.keyFile");
        if (!file) return file.error();
        if (file->empty()) return MakeError("setting tap.standIn.keyFile is empty");
        // A relative path hangs under the data folder: "keys/a.json" with the root "data" gives
        // "data/keys/a.json".
        keyFile = std::filesystem::path(*file).is_absolute() ? std::filesystem::path(*file) : dataRoot_ / *file;
    }
    std::optional<std::string> unionId = unionIdSetting_;
    if (settings.Has("tap.standIn.unionId")) {
        Result<std::string> id = settings.GetString("tap.standIn.unionId");
        if (!id) return id.error();
        if (!protocol::IsValidUnionId(*id)) return MakeError("setting tap.standIn.unionId must be 1 to 64 letters, digits, '_' or '-'");
        unionId = *id;
    }
    int32_t code = complianceCode_;
    if (settings.Has("tap.standIn.complianceCode")) {
        Result<int64_t> value = settings.GetInt("tap.standIn.complianceCode");
        if (!value) return value.error();
        if (*value < 0 || *value > 99999) return MakeError("setting tap.standIn.complianceCode must be from 0 to 99999");
        code = static_cast<int32_t>(*value);
    }
    double seconds = complianceSeconds_;
    if (settings.Has("tap.standIn.complianceSeconds")) {
        Result<double> value = settings.GetDouble("tap.standIn.complianceSeconds");
        if (!value) return value.error();
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (!(*value >= 0 && *value <= kMaxComplianceSeconds)) return MakeError("setting tap.standIn.complianceSeconds must be 0 to 600 seconds");
        seconds = *value;
    }
    // Members change only from here on, after the last check. A new setting should likewise be
    // read into a local above, or a later error would leave the settings half applied.
    keyFile_ = std::move(keyFile);
    unionIdSetting_ = std::move(unionId);
    complianceCode_ = code;
    complianceSeconds_ = seconds;
    return Status::Ok();
}

void StandInTapPlatform::Init(const TapConfig& config) {
    config_ = config;
    // Keeps a path that ApplySettings chose earlier.
    if (keyFile_.empty()) keyFile_ = dataRoot_ / kKeyFileName;
}

// Looks in order at the setting, the id kept in the preferences and a newly made one. A kept id
// that is no longer valid is replaced by the new one.
std::string StandInTapPlatform::OfferedUnionId() {
    if (unionIdSetting_) return *unionIdSetting_;
    Preferences* prefs = Prefs();
    if (prefs && prefs->HasKey(kUnionIdPref)) {
        std::string kept = prefs->GetString(kUnionIdPref);
        if (protocol::IsValidUnionId(kept)) return kept;
    }
    Result<std::string> made = protocol::NewUnionId();
    if (!made) {
        Log::Error("stand-in TapTap: {0}", made.message());
        // The fixed name is not stored, so the next call tries to make a random id again.
        return "tap_player";
    }
    if (prefs) prefs->SetString(kUnionIdPref, *made);
    return *made;
}

Task<TapLoginAnswer> StandInTapPlatform::Login(std::vector<std::string> scopes) {
    (void)scopes;
    // One login at a time: the second caller fails at once, and the first one's ticket, dialog and
    // counters stay as they are.
    if (waiting_) co_return TapLoginAnswer{TapLoginAnswer::Outcome::Failed, {}, "a login is already waiting for the player"};
    ++logins_;
    const uint64_t ticket = ++loginTicket_;
    waiting_ = true;
    answered_ = std::move(next_);
    // A moved-from optional still counts as holding a value, so without this reset the following
    // login would be answered by an emptied decision.
    next_.reset();
    // A decision made beforehand needs no dialog.
    if (!answered_) OpenDialog();
    // The SDK answers in a later frame, as the real one does.
    do {
        co_await NextFrame{};
    } while (!answered_ && ticket == loginTicket_);
    // Returns without touching waiting_ or answered_: Reset has cleared them, and a login started
    // since then may own them now. For example, this one holds ticket 1, Reset moves the counter
    // to 2 and a new login takes 3.
    if (ticket != loginTicket_) co_return TapLoginAnswer{TapLoginAnswer::Outcome::Failed, {}, "the platform was reset during the login"};
    waiting_ = false;
    const Decision decision = std::move(*answered_);
    answered_.reset();
    co_return Answer(decision);
}

// Turns a decision into the login's answer. A success needs the key file, the key read back from
// it and an issued identity; if one of these steps fails, the answer becomes Failed with that
// step's message.
TapLoginAnswer StandInTapPlatform::Answer(const Decision& decision) {
    TapLoginAnswer answer;
    answer.outcome = decision.outcome;
    // For a failure, value carries the error text instead of a union id.
    if (decision.outcome == TapLoginAnswer::Outcome::Failed) answer.error = decision.value;
    if (decision.outcome != TapLoginAnswer::Outcome::Success) return answer;
    if (Result<bool> made = protocol::CreatePlatformKeyFile(keyFile_); !made) {
        return TapLoginAnswer{TapLoginAnswer::Outcome::Failed, {}, made.message()};
    } else if (*made) {
        Log::Info("stand-in TapTap: made the platform key file {0}", keyFile_.string());
    }
    Result<std::string> key = protocol::ReadPlatformKey(keyFile_);
    if (!key) return TapLoginAnswer{TapLoginAnswer::Outcome::Failed, {}, key.message()};
    Result<std::string> identity = protocol::IssuePlatformIdentity(decision.value, NowMs(), *key);
    if (!identity) return TapLoginAnswer{TapLoginAnswer::Outcome::Failed, {}, identity.message()};
    answer.account = TapAccount{decision.value, std::move(identity).value()};
    // Written last, so a login that failed on the key or the identity does not change the
    // remembered account.
    if (Preferences* prefs = Prefs()) prefs->SetString(kAccountPref, decision.value);
    return answer;
}

void StandInTapPlatform::Decide(Decision decision) {
    if (waiting_ && !answered_) {
        // Set before the dialog is dismissed: should the dismissal call onCancel, Cancel finds an
        // answer present and does nothing.
        answered_ = std::move(decision);
        CloseDialog();
    } else {
        // With no login open to an answer, the decision waits for the next one; a later decision
        // replaces it.
        next_ = std::move(decision);
    }
}

Status StandInTapPlatform::NextAccount(const std::string& unionId) {
    // A refused id leaves a decision made earlier in place.
    if (!protocol::IsValidUnionId(unionId)) return MakeError("a union id is 1 to 64 letters, digits, '_' or '-'");
    Decide({TapLoginAnswer::Outcome::Success, unionId});
    return Status::Ok();
}

void StandInTapPlatform::NextCancel() { Decide({TapLoginAnswer::Outcome::Cancelled, {}}); }

void StandInTapPlatform::NextFail(std::string message) { Decide({TapLoginAnswer::Outcome::Failed, std::move(message)}); }

void StandInTapPlatform::Confirm() {
    // A press with no login waiting is ignored. Calling Decide without this check would store it
    // in next_ and answer a later login nobody confirmed.
    if (waiting_ && !answered_) Decide({TapLoginAnswer::Outcome::Success, OfferedUnionId()});
}

void StandInTapPlatform::Cancel() {
    if (waiting_ && !answered_) NextCancel();
}

// Tells three cases apart: an error without an engine or with an invalid stored id, an empty
// optional when nobody is logged in, and otherwise the account.
Result<std::optional<TapAccount>> StandInTapPlatform::CurrentAccount() {
    Preferences* prefs = Prefs();
    if (!prefs) return MakeError("the stand-in platform runs without an engine");
    if (!prefs->HasKey(kAccountPref)) return std::optional<TapAccount>();
    const std::string unionId = prefs->GetString(kAccountPref);
    if (!protocol::IsValidUnionId(unionId)) return MakeError("the remembered account is not a valid union id");
    // The identity stays empty here, because only a login issues one.
    return std::optional<TapAccount>(TapAccount{unionId, {}});
}

void StandInTapPlatform::Logout() {
    ++logouts_;
    // Removes the logged-in account but not kUnionIdPref, so the dialog offers the same id at the
    // next login.
    if (Preferences* prefs = Prefs()) prefs->DeleteKey(kAccountPref);
}

bool StandInTapPlatform::IsUnionId(const std::string& text) { return protocol::IsValidUnionId(text); }

// The setting admits codes from 0 to 99999, so codes outside this table do occur; they get the
// last text.
std::string StandInTapPlatform::ComplianceText(int32_t code) {
    switch (code) {
    case 500: return "login success";
    case 1000: return "exited";
    case 1001: return "switch account";
    case 1030: return "period restriction";
    case 1050: return "duration limit";
    case 1100: return "age limit";
    case 1200: return "invalid client or network error";
    case 9002: return "real-name verification stopped";
    default: return "unknown code";
    }
}

void StandInTapPlatform::StartCompliance(const std::string& userId) {
    ++complianceStarts_;
    lastComplianceUser_ = userId;
    complianceWaiting_ = true;
    // A code given beforehand wins over a hold: HoldCompliance, then NextComplianceCode(1100),
    // then this call reports 1100 and the hold is used up.
    if (holdNext_ && !nextCode_) {
        holdNext_ = false;
        return; // reports when a code is given
    }
    holdNext_ = false;
    // The script's code serves one start-up; later ones fall back to the setting's.
    const int32_t code = nextCode_.value_or(complianceCode_);
    nextCode_.reset();
    reports_.Spawn(Report(code, complianceSeconds_));
}

Task<void> StandInTapPlatform::Report(int32_t code, double afterSeconds) {
    // Even with no delay it waits a frame, so the callback never runs inside StartCompliance.
    if (afterSeconds > 0) co_await Delay{afterSeconds};
    else co_await NextFrame{};
    ReportCompliance(code);
}

void StandInTapPlatform::NextComplianceCode(int32_t code) {
    // Waiting with no Report running means a held start-up, which gets its code now. If a Report
    // is under way, it keeps its own code and this one is stored for the next start-up.
    if (complianceWaiting_ && reports_.Running() == 0) {
        ReportCompliance(code);
        return;
    }
    nextCode_ = code;
}

void StandInTapPlatform::ReportCompliance(int32_t code) {
    // Cleared before the callback, so that a check started from inside it stays marked as waiting.
    complianceWaiting_ = false;
    if (compliance_) {
        // The callback may start another check: hold it while it runs.
        ComplianceCallback callback = compliance_;
        callback(code, ComplianceText(code));
    }
}

void StandInTapPlatform::ExitCompliance() {
    // Cancelled reports never reach the callback.
    reports_.CancelAll();
    complianceWaiting_ = false;
}

void StandInTapPlatform::CheckPaymentLimit(int32_t amount, PaymentCallback done) {
    (void)amount;
    // Answers before returning, so a caller must be ready for done to run inside its own call.
    if (done) done(0, "no payment limit");
}

void StandInTapPlatform::SubmitPayment(int32_t amount, PaymentCallback done) {
    (void)amount;
    if (done) done(0, "payment recorded");
}

// Age ranges are not asked for (TapConfig::useAgeRange), so the range is unknown (-1); the
// stand-in keeps no play clock, so it knows of no time left (0).
Task<int32_t> StandInTapPlatform::GetAgeRange() { co_return -1; }
Task<int32_t> StandInTapPlatform::GetRemainingTime() { co_return 0; }

void StandInTapPlatform::Reset() {
    // The coroutine of a waiting login is not cancelled; it sees the changed ticket on its next
    // frame and answers Failed.
    ++loginTicket_;
    reports_.CancelAll();
    CloseDialog();
    // Cleared after the dialog is closed, so that a decision made during the closing is dropped as
    // well.
    waiting_ = false;
    answered_.reset();
    next_.reset();
    nextCode_.reset();
    holdNext_ = false;
    complianceWaiting_ = false;
}

// Without a window manager (tests of the adapter) the login waits for a script's decision.
void StandInTapPlatform::OpenDialog() {
    if (!UIManager::Exists()) return;
    // Set before the opening, which may end at once.
    TapLoginUICtrl* dialog = UIManager::Instance().Get<TapLoginUICtrl>();
    dialog->ShowAccount(OfferedUnionId());
    // The handlers capture this, so they must not be called once the platform is gone; its
    // destructor dismisses the dialog through Reset.
    dialog->onConfirm = [this] { Confirm(); };
    dialog->onCancel = [this] { Cancel(); };
    UIManager::Instance().Pop<TapLoginUICtrl>();
}

void StandInTapPlatform::CloseDialog() {
    if (!UIManager::Exists()) return;
    // Reset comes here whether or not a dialog was opened, so Dismiss has to cope with a closed
    // one.
    UIManager::Instance().Get<TapLoginUICtrl>()->Dismiss();
}

} // namespace nomlet
