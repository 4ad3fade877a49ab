#include "headless/BalanceBot.h"

#include <cstdlib>
#include <ostream>
#include <streambuf>

#include "engine/Excerpt.h"
#include "headless/HeadlessGame.h"

namespace nomlet {

namespace {

namespace fs = std::filesystem;

// 2026-01-01 08:00 UTC: a bot run starts in the morning of day 1 unless told otherwise.
constexpr int64_t kDefaultStartMs = 1767254400000;

// Swallows what the headless game writes; the bot reports on its own.
class NullBuffer final : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
};

// A fresh folder for one bot run, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "nomlet-bot-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path_ = made;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

} // namespace

Result<BotProfile> BalanceBot::FindProfile(std::string_view name) {
    if (name == "active") {
        // About five taps a second; a two-hour first session, then three of 20 minutes a day.
        return BotProfile{"active", 5, 120, 20, {12, 17, 21}, true, true, true};
    }
    if (name == "casual") {
        // About two taps a second; half an hour at first, then two short sessions a day.
        return BotProfile{"casual", 2, 30, 10, {13, 20}, true, false, true};
    }
    return MakeError("no bot profile \"" + Excerpt(name) + "\" (profiles: " + ProfileNames() + ")");
}

std::string BalanceBot::ProfileNames() { return "active|casual"; }

// ---- The run ----

BalanceBot::BalanceBot(GameOptions options, BotProfile profile) : options_(std::move(options)), profile_(std::move(profile)) {}

Result<BotReport> BalanceBot::Run(double seconds, const std::optional<fs::path>& curveFile) {
    if (!(seconds >= 0)) return MakeError("bot: the run length must be a positive number of seconds");
    std::optional<ScratchDir> scratch;
    GameOptions options = options_;
    if (!options.dataDir) {
        scratch.emplace();
        if (scratch->path().empty()) return MakeError("bot: cannot make a temporary data folder");
        options.dataDir = scratch->path();
    }
    if (!options.startUtcMs) options.startUtcMs = kDefaultStartMs;
    if (!options.log) options.log = false;
    options.deterministicSaves = false;

    BotReport report;
    report.profile = profile_.name;
    report.seconds = seconds;
    report.seed = options.seed;
    if (curveFile) {
        auto curve = BotCurve::Read(*curveFile, profile_.name);
        if (!curve) return curve.error();
        report.curve = std::move(curve).value();
    }

    NullBuffer sink;
    std::ostream quiet(&sink);
    {
        HeadlessGame game(options, quiet, quiet);
        if (Status started = game.Start(); !started) return MakeError("bot: " + started.message());
        BotStrategy::Play(game, profile_, options.seed, *options.startUtcMs, seconds, report);
        if (Status quit = game.Quit(); !quit) return MakeError("bot: " + quit.message());
    }
    return report;
}

} // namespace nomlet
