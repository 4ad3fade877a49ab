#pragma once
// The TapTap platform that stands in for the real one (the window, headless runs, tests). Its
// login asks the player in a small dialog of ours (TapLoginUICtrl: the account, confirm, cancel)
// or takes what a script decided beforehand (NextAccount, NextCancel, NextFail); a successful
// login issues the platform's signed identity (protocol/PlatformIdentity.h) under the platform
// key, which korvixd checks. The account stays logged in across runs (the preferences) until a
// logout. The compliance start-up reports a code through the registered callback: the script's
// (NextComplianceCode, HoldCompliance) or the setting's. Holds no rule of the game.
//
// Settings (each optional): "tap.standIn.keyFile" the platform key file (relative to the data
// folder; "platform-key.json"; made, owner-only, when missing), "tap.standIn.unionId" the account
// the dialog offers (default: one made at random once and kept in the preferences),
// "tap.standIn.complianceCode" the code every start-up reports (500),
// "tap.standIn.complianceSeconds" how long the start-up takes (none: the next frame).
//
// Main thread only, on game time; whatever is in flight is dropped, without callbacks, by Cancel
// or destruction.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/TaskScope.h"
#include "platform/ITapPlatform.h"

namespace nomlet {

class Settings;

class StandInTapPlatform final : public ITapPlatform {
public:
    static constexpr const char* kKeyFileName = "platform-key.json";
    static constexpr const char* kAccountPref = "TapStandIn_Account"; // the union id logged in
    static constexpr const char* kUnionIdPref = "TapStandIn_UnionId"; // the dialog's account
    static constexpr int32_t kDefaultComplianceCode = 500;
    static constexpr double kMaxComplianceSeconds = 600;

    explicit StandInTapPlatform(std::filesystem::path dataRoot) : dataRoot_(std::move(dataRoot)) {}
    ~StandInTapPlatform() override;

    // Takes the settings present; a value of the wrong kind or out of range is an error and
    // changes nothing.
    [[nodiscard]] Status ApplySettings(const Settings& settings);
    const std::filesystem::path& KeyFile() const { return keyFile_; }

    // ITapPlatform.
    void Init(const TapConfig& config) override;
    Task<TapLoginAnswer> Login(std::vector<std::string> scopes) override;
    Result<std::optional<TapAccount>> CurrentAccount() override;
    void Logout() override;
    void SetComplianceCallback(ComplianceCallback callback) override { compliance_ = std::move(callback); }
    void StartCompliance(const std::string& userId) override;
    void ExitCompliance() override;
    void CheckPaymentLimit(int32_t amount, PaymentCallback done) override;
    void SubmitPayment(int32_t amount, PaymentCallback done) override;
    Task<int32_t> GetAgeRange() override;
    Task<int32_t> GetRemainingTime() override;

    // Script hooks. A decision answers the login waiting now, or else the next one.
    Status NextAccount(const std::string& unionId);
    void NextCancel();
    void NextFail(std::string message = "the stand-in platform was told to fail");
    // The dialog's buttons: the offered account, or a cancel.
    void Confirm();
    void Cancel();
    // The next compliance start-up reports `code` (and one waiting now does at once).
    void NextComplianceCode(int32_t code);
    // The next compliance start-up reports nothing until a code is given.
    void HoldCompliance() { holdNext_ = true; }
    // Reports `code` through the callback now, whether or not a start-up waits.
    void ReportCompliance(int32_t code);

    bool LoginWaiting() const { return waiting_; }
    bool ComplianceWaiting() const { return complianceWaiting_; }
    const TapConfig& Config() const { return config_; }
    std::string OfferedUnionId();
    int Logins() const { return logins_; }
    int Logouts() const { return logouts_; }
    int ComplianceStarts() const { return complianceStarts_; }
    const std::string& LastComplianceUser() const { return lastComplianceUser_; }
    // Drops the login and start-up in flight.
    void Reset();

    // What NextAccount takes: 1 to 64 letters, digits, '_' or '-'.
    static bool IsUnionId(const std::string& text);
    // The compliance SDK's text for a start-up code.
    static std::string ComplianceText(int32_t code);

private:
    struct Decision {
        TapLoginAnswer::Outcome outcome;
        std::string value; // the union id, or the failure's text
    };
    void Decide(Decision decision);
    TapLoginAnswer Answer(const Decision& decision);
    Task<void> Report(int32_t code, double afterSeconds);
    void OpenDialog();
    void CloseDialog();

    std::filesystem::path dataRoot_;
    std::filesystem::path keyFile_;
    std::optional<std::string> unionIdSetting_;
    int32_t complianceCode_ = kDefaultComplianceCode;
    double complianceSeconds_ = 0;

    TapConfig config_;
    ComplianceCallback compliance_;
    std::optional<Decision> next_;      // decided before the login asks
    std::optional<Decision> answered_;  // the waiting login's answer
    bool waiting_ = false;
    uint64_t loginTicket_ = 0; // the waiting login's; a Reset moves it on and ends that wait
    std::optional<int32_t> nextCode_;
    bool holdNext_ = false;
    bool complianceWaiting_ = false;
    int logins_ = 0, logouts_ = 0, complianceStarts_ = 0;
    std::string lastComplianceUser_;
    TaskScope reports_{"StandInTapPlatform.compliance"};
};

} // namespace nomlet
