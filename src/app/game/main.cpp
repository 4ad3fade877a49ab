// nomlet: the game. In a window when there is a display (a --script or --screenshot then runs in
// fixed frames in the window and saves what it shows); headless (--headless, or input from a
// pipe) it plays a script of commands (docs/HEADLESS.md) from --script or stdin, or lets the
// balance bot play (--bot).

#include <malloc.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "engine/Random.h"
#include "headless/BalanceBot.h"
#include "headless/HeadlessGame.h"
#include "online/GameBootstrap.h"
#include "engine/TimeZone.h"
#include "WindowGame.h"

namespace {

namespace fs = std::filesystem;

// A file of the source or build tree when the game runs from its build, else beside the executable.
fs::path Locate(const fs::path& inTree, const fs::path& besideExe) {
    std::error_code ec;
    if (fs::exists(inTree, ec)) return inTree;
    return besideExe;
}

fs::path ExecutableDir(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv0, ec);
    return self.parent_path();
}

// Whether `file` can be written: an existing regular file we may write, or a new one in a folder
// we may write into. Nothing is created.
nomlet::Status CheckWritable(const fs::path& file) {
    std::error_code ec;
    const fs::path path = fs::absolute(file, ec);
    if (fs::exists(path, ec)) {
        if (!fs::is_regular_file(path, ec)) return nomlet::MakeError(path.string() + " is not a regular file");
        if (access(path.c_str(), W_OK) != 0) return nomlet::MakeError("cannot write " + path.string() + ": " + std::strerror(errno));
        return nomlet::Status::Ok();
    }
    const fs::path folder = path.parent_path();
    if (!fs::is_directory(folder, ec)) return nomlet::MakeError("cannot write " + path.string() + ": no folder " + folder.string());
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        return nomlet::MakeError("cannot write " + path.string() + ": " + std::strerror(errno));
    }
    return nomlet::Status::Ok();
}

// Whether there is a display to open a window on (X11 or Wayland): SdlFrontEnd::DisplayAvailable,
// asked without linking the front end.
bool DisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

int Fail(const std::string& message) {
    std::cerr << "nomlet: " << message << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Each thread's allocator arena grows in steps of at least this much: the start's file readers,
    // which build the scenes' prefabs, would otherwise extend theirs by a system call every few
    // pages (about 140 calls per start). An allocator that does not take the setting (the
    // sanitizers') only grows in its own steps, so its answer is not checked.
    mallopt(M_TOP_PAD, 1 << 20);
    CLI::App app{"Nomlet, an idle game about eating"};
    bool headless = false;
    std::string script;
    std::string seedText = "1";
    std::string dataDir;
    std::string settingsFile;
    std::string now;
    bool log = false;
    std::string botProfile;
    double hours = 3;
    std::string csvFile;
    std::string curveFile;
    std::string bundlesDir;
    app.add_flag("--headless", headless, "Run without a window or sound device, driven by a script or the bot");
    app.add_option("--script", script, "Read the commands from FILE instead of stdin")->check(CLI::ExistingFile);
    app.add_option("--seed", seedText, "Seed of every random draw (the same seed repeats a run exactly)");
    app.add_option("--data-dir", dataDir, "The folder of saves and preferences");
    app.add_option("--settings", settingsFile, "The build settings file")->check(CLI::ExistingFile);
    std::string utcOffset;
    std::string timeZone;
    app.add_option("--now", now, "Run on a manual device clock from this UTC time (Unix milliseconds or YYYY-MM-DDTHH:MM:SSZ); default: the system clock");
    auto* offsetOption = app.add_option("--utc-offset", utcOffset, "The device's time zone as a fixed UTC offset, +HH:MM or -HH:MM (e.g. +08:00)");
    app.add_option("--tz", timeZone, "The device's time zone by its IANA name (e.g. Asia/Shanghai, Europe/Berlin)")->excludes(offsetOption);
    app.add_flag("--log", log, "Write the game's log to stderr");
    app.add_option("--bot", botProfile, "Let the balance bot play: " + nomlet::BalanceBot::ProfileNames());
    app.add_option("--hours", hours, "How long the bot plays, in hours of game clock (breaks included)")->check(CLI::Range(0.0, 24.0 * 366));
    app.add_option("--csv", csvFile, "Also write the bot's progression as CSV to FILE");
    app.add_option("--bundles", bundlesDir, "The folder of the asset bundles to play from, whatever its name (default: the build's AssetBundles)")->check(CLI::ExistingDirectory);
    app.add_option("--curve", curveFile, "The designers' curve to hold the bot to (default: data/balance/curve.tsv)");
    int quitAfterFrames = 0;
    std::string screenshot;
    std::string fontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    app.add_option("--frames", quitAfterFrames, "In a window: stop by itself after N frames (checks)");
    app.add_option("--screenshot", screenshot, "In a window: run the --script (if any) and --frames more frames, then draw one frame and save it as FILE (.png or .bmp)");
    std::string windowSize;
    std::string rendererName = "auto";
    app.add_option("--renderer", rendererName, "In a window: auto (the GPU's unless its OpenGL runs on the CPU), accelerated or software")
        ->check(CLI::IsMember({"auto", "accelerated", "software"}));
    app.add_option("--size", windowSize, "In a window: its size in pixels, WxH (default 540x960)");
    app.add_option("--font", fontFile, "The font of the window's texts");
    std::string loginMode = "screen";
    std::string backendUrl;
    app.add_option("--login", loginMode,
                   "screen: start behind the login screen (scripts and checks log in as a guest unless they log in themselves); "
                   "none: straight into the game on this device, without a backend")
        ->check(CLI::IsMember({"screen", "none"}));
    app.add_option("--backend", backendUrl,
                   "The backend's address (http://host:port), over the setting backend.baseUrl; default: korvixd run in the game");
    CLI11_PARSE(app, argc, argv);
    const auto seed = nomlet::Random::ParseSeed(seedText);
    if (!seed) return Fail("--seed: " + seed.message());

    bool windowed = false;
    if (!headless && botProfile.empty()) {
        if (DisplayAvailable()) {
            windowed = true;
        } else if (isatty(STDIN_FILENO)) {
            std::cout << "nomlet: no display to open a window on (DISPLAY is not set).\n"
                         "Play headless instead, typing commands (\"help\" lists them):\n"
                         "  ./run.sh --headless\n"
                         "or let the balance bot play:\n"
                         "  ./run.sh --headless --bot active --hours 3\n";
            return 0;
        } else {
            // Input from a pipe or a file: play it headless.
            headless = true;
        }
    }

    const fs::path exeDir = ExecutableDir(argv[0]);
    nomlet::GameOptions options;
    options.settingsFile = !settingsFile.empty() ? fs::path(settingsFile)
                                                 : Locate(fs::path(NOMLET_SOURCE_DIR) / "settings/nomlet.json",
                                                          exeDir / "settings/nomlet.json");
    const fs::path builtBundles = Locate(fs::path(NOMLET_BUILD_DIR) / "AssetBundles", exeDir / "AssetBundles");
    options.streamingAssets = builtBundles.parent_path();
    // --bundles names the bundles folder itself, whatever it is called.
    if (!bundlesDir.empty()) options.bundlesDir = fs::absolute(fs::path(bundlesDir));
    options.resourcesDir = Locate(fs::path(NOMLET_SOURCE_DIR) / "data/Resources", exeDir / "Resources");
    if (!dataDir.empty()) options.dataDir = fs::path(dataDir);
    options.seed = *seed;
    options.log = log;
    options.appVersion = NOMLET_VERSION;
    if (!now.empty()) {
        auto ms = nomlet::ParseStartTime(now);
        if (!ms) return Fail("--now: " + ms.message());
        options.startUtcMs = *ms;
    }
    if (!utcOffset.empty()) {
        auto offset = nomlet::TimeZone::ParseUtcOffset(utcOffset);
        if (!offset) return Fail("--utc-offset: " + offset.message());
        options.utcOffsetSeconds = *offset;
    }
    if (!backendUrl.empty()) options.settingOverrides.emplace_back("backend.baseUrl", backendUrl);
    if (!timeZone.empty()) {
        if (nomlet::Status known = nomlet::TimeZone::CheckZoneName(timeZone); !known) return Fail("--tz: " + known.message());
        options.timeZone = timeZone;
    }

    // The bot plays on this device without a login; everything else starts behind the login
    // screen, and a run nobody sits in front of chooses the guest login when it must choose.
    if (botProfile.empty() && loginMode == "screen") {
        options.login = nomlet::LoginMode::Screen;
        options.autoLogin = windowed ? (!script.empty() || !screenshot.empty() || quitAfterFrames > 0)
                                     : (!script.empty() || !isatty(STDIN_FILENO));
    }

    if (windowed) {
        nomlet::WindowGameOptions window;
        if (!windowSize.empty()) {
            int w = 0, h = 0;
            char rest = 0;
            if (std::sscanf(windowSize.c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) {
                return Fail("--size: \"" + windowSize + "\" is not WxH with each side 64 to 8192");
            }
            window.width = w;
            window.height = h;
        }
        if (!script.empty()) window.script = fs::path(script);
        window.renderer = rendererName;
        window.artRoot = Locate(fs::path(NOMLET_SOURCE_DIR) / "data", exeDir / "data");
        window.fontFile = fontFile;
        if (quitAfterFrames > 0) window.quitAfterFrames = quitAfterFrames;
        if (!screenshot.empty()) window.screenshot = fs::path(screenshot);
        return nomlet::RunWindowGame(argv, std::move(options), window);
    }

    if (!botProfile.empty()) {
        auto profile = nomlet::BalanceBot::FindProfile(botProfile);
        if (!profile) return Fail("--bot: " + profile.message());
        // Found out before the hours of play rather than after them.
        if (!csvFile.empty()) {
            if (nomlet::Status writable = CheckWritable(csvFile); !writable) return Fail("--csv: " + writable.message());
        }
        nomlet::BalanceBot bot(std::move(options), *profile);
        std::optional<fs::path> curve;
        if (!curveFile.empty()) {
            curve = curveFile;
        } else if (fs::path shipped = fs::path(NOMLET_SOURCE_DIR) / nomlet::BalanceBot::kCurvePath; fs::exists(shipped)) {
            curve = shipped;
        }
        auto report = bot.Run(hours * 3600.0, curve);
        if (!report) return Fail(report.message());
        std::cout << report->Table();
        if (!csvFile.empty()) {
            if (nomlet::Status written = report->WriteCsv(csvFile); !written) return Fail(written.message());
        }
        return 0;
    }

    nomlet::HeadlessGame game(std::move(options), std::cout, std::cerr);
    if (nomlet::Status started = game.Start(); !started) return Fail(started.message());
    nomlet::Status ran;
    if (!script.empty()) {
        std::ifstream in(script);
        if (!in) return Fail("cannot read " + script);
        ran = game.RunScript(in);
    } else if (isatty(STDIN_FILENO)) {
        ran = game.RunInteractive(std::cin);
    } else {
        ran = game.RunScript(std::cin);
    }
    if (!ran) return Fail((script.empty() ? std::string("stdin") : script) + ": " + ran.message());
    if (nomlet::Status quit = game.Quit(); !quit) return Fail(quit.message());
    return 0;
}
