#pragma once
// The headless game: the whole game without a window or sound device, driven by a script of
// commands (docs/HEADLESS.md), one a line, from a file or stdin. Every line of a script is
// checked before the first one runs, so a bad line is an error with its number and nothing
// happens. Game time advances only by `wait` (and `away`, and the frames a window takes to open
// or close), frame by frame at 30 frames a second on the manual clock, as fast as the machine can.
//
// The commands press the buttons a player presses (ScreenPlayer): the game's own screens do the
// rest. What the game refuses (a purchase without gold, a challenge during its cooldown, a tap on
// a covered button) is not an error of the script: it is reported as a note on the error stream
// and the script goes on.
//
// Owns the game's session (the bootstrap, and so the engine and the game, with the advert network
// the window uses too). The commands are registered by area (HeadlessCommands.h). Main thread only.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Result.h"
#include "headless/ScreenPlayer.h"
#include "headless/ScriptInterpreter.h"
#include "online/GameBootstrap.h"
#include "platform/GameSession.h"

namespace nomlet {

class HeadlessGame {
public:
    static constexpr int kMaxStartFrames = 300; // frames the main screen may take to open

    HeadlessGame(GameOptions options, std::ostream& out, std::ostream& err);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Starts the game (documents, tables, clock, controller) up to the first playable frame: the
    // main screen open.
    Status Start();

    // A whole script, checked first; stops at `quit`. The game is left running (Quit ends it).
    Status RunScript(std::istream& in);
    // What a person typing sees first.
    static constexpr const char* kBanner =
        "Nomlet, headless. Type a command a line; \"help\" lists them, \"quit\" (or Ctrl-D) ends the game.\n";
    // One line at a time, as a person types, after kBanner; a bad line is reported and skipped.
    Status RunInteractive(std::istream& in);
    // Ends the game with a last save pass; later commands are refused.
    Status Quit();
    bool Quitted() const { return quit_; }

    // ---- What the commands do (also used by the balance bot) ----
    void Wait(double seconds);
    // Leaves the game for `seconds` and comes back: the documents are written, the clock moves on
    // without frames, then the offline earnings are offered as at a start of the game (frames run
    // until their window is open).
    Status Away(double seconds);
    // One JSON object describing the game (the `state` line).
    nlohmann::json State() const;
    // Game seconds since the start.
    double Time() const;
    // Saves what the window shows (installed by the window; headless there is none).
    using ScreenshotFn = std::function<Status(const std::filesystem::path& file)>;
    void SetScreenshot(ScreenshotFn screenshot) { screenshot_ = std::move(screenshot); }
    const ScreenshotFn& Screenshot() const { return screenshot_; }
    // A refusal of the game is reported and is not an error of the script: always Ok.
    Status Note(const Status& status);

    // ---- The login screen (a game started behind it) ----
    // Presses the login screen's guest button, or its platform button after the stand-in
    // platform was told to answer with `unionId`, then runs frames until the game is entered (the
    // main screen open) or the login screen waits for the player again.
    Status LoginGuest();
    // A run nobody sits in front of: the guest login when the login screen waits for a choice.
    Status LoginIfNobodyChose();
    Status LoginPlatform(const std::string& unionId);
    // Forgets the stored login and starts over at the login screen.
    Status Logout();
    // Starts over at the login screen (the game is left with a last save first).
    Status Relaunch();
    // Uploads the queued documents now and runs frames until the upload is over.
    Status Sync();
    // One JSON object: the login screen's state, the account, the uploads.
    nlohmann::json Account() const;
    bool InGame() const;
    // How the platform button's next answer is set (the stand-in platform's hook).
    using PlatformAnswer = std::function<Status(const std::string& unionId)>;
    void SetPlatformAnswer(PlatformAnswer answer) { platformAnswer_ = std::move(answer); }

    GameBootstrap& Bootstrap() { return session_->Bootstrap(); }
    const GameBootstrap& Bootstrap() const { return session_->Bootstrap(); }
    ScreenPlayer& Player() { return player_; }
    ScriptInterpreter& Interpreter() { return interpreter_; }
    StandInAdNetwork& Adverts() { return session_->Adverts(); }
    GameSession& Session() { return *session_; }
    StandInTapPlatform& TapPlatform() { return session_->TapPlatform(); }
    std::ostream& Out() { return out_; }

private:
    // Frames until the main screen can be played.
    Status WaitForMainScreen();
    Status PressLogin(const std::string& path, bool confirmPlatform);
    // Before each command: back to the login screen after a refused session; game commands wait
    // for the login.
    Status Guard(const std::string& command);

    GameOptions options_; // what a relaunch starts again with
    bool autoLogin_ = false; // the guest login before the first command that needs the game
    std::unique_ptr<GameSession> session_;
    PlatformAnswer platformAnswer_;
    ScreenPlayer player_;
    ScriptInterpreter interpreter_;
    std::ostream& out_;
    std::ostream& err_;
    ScreenshotFn screenshot_;
    double frameCarry_ = 0; // fraction of a frame left over from the last wait
    bool quit_ = false;
};

} // namespace nomlet
