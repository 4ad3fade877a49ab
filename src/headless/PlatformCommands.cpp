// The stand-in TapTap platform: what its next login answers, what its compliance start-up
// reports, its logout and its state (platform).
#include <charconv>
#include <ostream>

#include "engine/Excerpt.h"
#include "headless/HeadlessCommands.h"
#include "headless/HeadlessGame.h"

namespace nomlet {

using namespace command;
using Action = ScriptInterpreter::Action;

namespace {

Result<int32_t> ParseCode(const std::string& text) {
    int32_t code = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || code < 0 || code > 99999) {
        return MakeError("a compliance code is a number from 0 to 99999, not \"" + Excerpt(text) + "\"");
    }
    return code;
}

} // namespace

void RegisterPlatformCommands(HeadlessGame& game) {
    ScriptInterpreter& s = game.Interpreter();
    HeadlessGame* g = &game;

    s.Register(
        "platform", "platform next UNIONID|cancel|fail, platform confirm, platform compliance CODE|hold, platform report CODE, "
                    "platform logout, platform state",
        "drives the stand-in TapTap platform: next decides the login waiting in its dialog, or else the next one (log in as "
        "UNIONID, the player cancels, the platform fails); confirm presses the dialog's confirm; compliance sets the code the "
        "next compliance start-up reports (hold: none until a code is given); report delivers a code now; logout logs the "
        "account out; state prints one JSON line",
        [g](const Args& args) -> Result<Action> {
            if (args.empty()) return MakeError("platform needs a subcommand: next, confirm, compliance, report, logout or state");
            const std::string& what = args[0];
            if (what == "next") {
                if (Status n = Expect(args, 2, 2); !n) return n.error();
                // The words cancel and fail are matched before the union id check, so neither can
                // be used here as an account's id, although both consist of allowed letters.
                if (args[1] == "cancel") return Action([g] {
                    g->TapPlatform().NextCancel();
                    return Status::Ok();
                });
                if (args[1] == "fail") return Action([g] {
                    g->TapPlatform().NextFail();
                    return Status::Ok();
                });
                // Checked while the line is parsed, so a malformed id is an error of the line and
                // the platform is not touched.
                if (!StandInTapPlatform::IsUnionId(args[1])) {
                    return MakeError("a union id is 1 to 64 letters, digits, '_' or '-', not \"" + Excerpt(args[1]) + "\"");
                }
                // The platform's own status is passed on, so a refusal there becomes the result of
                // the command.
                return Action([g, unionId = args[1]] { return g->TapPlatform().NextAccount(unionId); });
            }
            if (what == "confirm" || what == "logout" || what == "state") {
                if (Status n = Expect(args, 1, 1); !n) return n.error();
                if (what == "confirm") return Action([g] {
                    // Whether a login waits is known only when the action runs, as earlier lines
                    // may open or end one. With none waiting, the command leaves a note and the
                    // script goes on.
                    if (!g->TapPlatform().LoginWaiting()) return g->Note(MakeError("no TapTap login is waiting"));
                    g->TapPlatform().Confirm();
                    return Status::Ok();
                });
                if (what == "logout") return Action([g] {
                    g->TapPlatform().Logout();
                    return Status::Ok();
                });
                return Action([g] {
                    StandInTapPlatform& tap = g->TapPlatform();
                    Result<std::optional<TapAccount>> account = tap.CurrentAccount();
                    nlohmann::json state{{"loginWaiting", tap.LoginWaiting()},
                                         {"complianceWaiting", tap.ComplianceWaiting()},
                                         {"account", account && account->has_value() ? nlohmann::json((*account)->unionId) : nlohmann::json()},
                                         {"logins", tap.Logins()},
                                         {"logouts", tap.Logouts()},
                                         {"complianceStarts", tap.ComplianceStarts()}};
                    g->Out() << state.dump() << "\n";
                    return Status::Ok();
                });
            }
            if (what == "compliance" || what == "report") {
                if (Status n = Expect(args, 2, 2); !n) return n.error();
                // "hold" is a word for compliance alone and has to be caught before the number is
                // parsed. "platform report hold" goes on to ParseCode and is refused there.
                if (what == "compliance" && args[1] == "hold") return Action([g] {
                    g->TapPlatform().HoldCompliance();
                    return Status::Ok();
                });
                Result<int32_t> code = ParseCode(args[1]);
                if (!code) return code.error();
                // Sets the code for a compliance start-up, whereas report, below, delivers its
                // code as soon as the action runs. Both capture the parsed number, not the text.
                if (what == "compliance") return Action([g, code = *code] {
                    g->TapPlatform().NextComplianceCode(code);
                    return Status::Ok();
                });
                return Action([g, code = *code] {
                    g->TapPlatform().ReportCompliance(code);
                    return Status::Ok();
                });
            }
            return MakeError("must be next, confirm, compliance, report, logout or state, not \"" + Excerpt(what) + "\"");
        });
}

} // namespace nomlet
