/*
 * Checks how the game's clock gets its time and what it does as time passes. A request to the time
 * source yields a Date field, which is turned into the device's zone and then moved on by the
 * device clock; without a usable date the device clock is taken as it is. Answers come from a
 * loopback server on its own thread, while frames are stepped by hand until the reply is in. The
 * frame tests tie the device clock to the frames instead and check the new day event and the
 * offline stamp. The last test covers the play time verdict, which needs no engine.
 */
#include <gtest/gtest.h>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/RefusingPort.h"
#include "engine/Engine.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "framework/EventListener.h"
#include "framework/GlobalEvent.h"
#include "gameplay/GameManager.h"
#include "save/OfflineDoc.h"
#include "save/PlayerDoc.h"
#include "save/SaveClock.h"

namespace nomlet {
namespace {

using namespace std::chrono_literals;

constexpr int kUtcPlus8 = 8 * 3600;
constexpr int64_t kHour = 3'600'000;

// A time source on loopback: answers "/" with the Date field it is told to send (or none).
class TimeSourceServer {
public:
    // Binding before the thread starts fixes the port, so Url() is valid at once, and the wait for
    // is_running keeps a test from asking before the server listens. The handler runs on the
    // server's side, off the test's thread, so the fields both use are guarded by mutex_.
    TimeSourceServer() {
        server_.Get("/", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ++requests_;
            // Tests for presence, not content: std::nullopt leaves the field out, while an empty
            // string is still handed to set_header.
            if (date_) res.set_header("Date", *date_);
            res.status = status_;
            res.set_content("ok", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~TimeSourceServer() {
        // Ends listen_after_bind so that join can return; a std::thread destroyed while still
        // joinable ends the process.
        server_.stop();
        thread_.join();
    }

    void Answer(std::optional<std::string> date, int status = 200) {
        std::lock_guard lock(mutex_);
        date_ = std::move(date);
        status_ = status;
    }
    int Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::optional<std::string> date_;
    int status_ = 200;
    int requests_ = 0;
};

using test::RefusingPort;

struct Counter : EventListener {
    int calls = 0;
    std::function<void()> onCall;
    void Hit() {
        // Counts first, so onCall already sees its own event in calls.
        ++calls;
        if (onCall) onCall();
    }
};

EngineOptions DeviceAt(int64_t utcMs, bool followsFrames) {
    EngineOptions options;
    // With followsFrames false the clock moves only when a test moves it, so the number of frames
    // spent waiting on the network can't shift an expected time.
    options.deviceClock = std::make_unique<ManualDeviceClock>(utcMs, kUtcPlus8);
    options.deviceClockFollowsFrames = followsFrames;
    return options;
}

// 2026-12-17 20:00:00 UTC, 2026-12-18 04:00 in UTC+8: the device's own idea of now.
constexpr int64_t kDeviceUtcMs = 1797537600000;

class GameManagerTest : public ::testing::Test {
protected:
    explicit GameManagerTest(bool deviceFollowsFrames = false) : engine(DeviceAt(kDeviceUtcMs, deviceFollowsFrames)) {}
    ~GameManagerTest() override { SaveClock::ResetSource(); }

    // Steps frames until `done`, waiting on the network in between; false after 10 s of wall time.
    bool RunUntil(const std::function<bool()>& done, double frame = 1.0 / 30.0) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine.Step(frame);
            engine.Http().WaitForActivity(20ms);
        }
        return true;
    }
    void Synchronise(GameManager& clock) {
        // Read before Init, so an event raised inside Init counts as well as one from a later
        // frame. Counter::Hit must already be registered with OnDateReceived; otherwise the wait
        // runs out after 10 s and the assertion fails.
        const int before = received.calls;
        clock.Init();
        ASSERT_TRUE(RunUntil([&] { return received.calls > before; }));
    }

    // The server outlives the engine, so that the client's kept-alive connection closes first.
    TimeSourceServer source;
    Engine engine;
    Counter received;
};

TEST_F(GameManagerTest, DateFieldSetsServerTimeInTheDeviceZoneAndTheDeviceClockMovesItOn) {
    ScopedLogCapture log;
    GameManager& clock = GameManager::Instance();
    clock.OnDateReceived(MakeHandler<&Counter::Hit>(&received), true);
    clock.SetTimeSource(source.Url());
    // 03:06:35 GMT plus the device's 8 hours gives 11:06:35 on the same day.
    source.Answer("Fri, 18 Dec 2026 03:06:35 GMT");
    EXPECT_FALSE(clock.DateReceived());
    Synchronise(clock);

    EXPECT_TRUE(clock.DateReceived());
    EXPECT_EQ(received.calls, 1);
    EXPECT_EQ(clock.ServerTimeAtSync(), DateTime(2026, 12, 18, 11, 6, 35));
    EXPECT_EQ(clock.ServerTime(), DateTime(2026, 12, 18, 11, 6, 35));
    EXPECT_TRUE(log.Contains("getTime:Fri, 18 Dec 2026 03:06:35 GMT localTime:2026-12-18 11:06:35")) << log.Text();
    engine.ManualDevice()->AdvanceMs(10'000);
    EXPECT_EQ(clock.ServerTime(), DateTime(2026, 12, 18, 11, 6, 45));
    // The documents stamp with the same clock.
    EXPECT_EQ(SaveClock::Now(), clock.ServerTime());

    // Through the engine's focus notice: losing the focus stamps the offline date at once and asks
    // nothing; regaining it asks again, and the new answer replaces the old one.
    source.Answer("Sat, 19 Dec 2026 16:00:00 GMT");
    // Cleared so that an earlier stamp can't pass for the one made when the focus is lost.
    OfflineDoc::Doc().SetOfflineDate(DateTime());
    engine.SetFocus(false);
    engine.Step(0.1);
    EXPECT_EQ(source.Requests(), 1);
    EXPECT_EQ(OfflineDoc::Doc().OfflineDate(), clock.ServerTime());
    engine.SetFocus(true);
    ASSERT_TRUE(RunUntil([&] { return received.calls == 2; }));
    EXPECT_EQ(clock.ServerTime(), DateTime(2026, 12, 20, 0, 0, 0));
    clock.OnDateReceived(MakeHandler<&Counter::Hit>(&received), false);
}

TEST_F(GameManagerTest, WithoutAUsableDateTheDeviceClockStandsIn) {
    GameManager& clock = GameManager::Instance();
    clock.OnDateReceived(MakeHandler<&Counter::Hit>(&received), true);
    const DateTime deviceNow = DateTime::Now();
    ASSERT_EQ(deviceNow, DateTime(2026, 12, 18, 4, 0, 0));
    RefusingPort refusing;
    ASSERT_GT(refusing.Port(), 0);
    struct Row {
        const char* label;
        std::string url;
        std::optional<std::string> date;
        int status;
    };
    // Each row must end at the device's time. The first has a readable date but no address to
    // fetch it from, so that date must not show up. The four rows with source.Url() are the
    // requests counted after the loop.
    const Row rows[] = {
        {"no setting", "", "Fri, 18 Dec 2026 03:06:35 GMT", 200},
        {"no Date field", source.Url(), std::nullopt, 200},
        {"empty Date field", source.Url(), "", 200},
        {"unreadable Date field", source.Url(), "yesterday at noon", 200},
        {"server error without a date", source.Url(), std::nullopt, 503},
        {"nothing listening", "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/", std::nullopt, 200},
        {"bad address", "not a url", std::nullopt, 200},
    };
    for (const Row& row : rows) {
        clock.SetTimeSource(row.url);
        source.Answer(row.date, row.status);
        // The event must come on failure too, or this wait would time out.
        Synchronise(clock);
        EXPECT_TRUE(clock.DateReceived()) << row.label;
        EXPECT_EQ(clock.ServerTimeAtSync(), deviceNow) << row.label << ": " << clock.ServerTimeAtSync().ToString();
        EXPECT_EQ(clock.ServerTime(), deviceNow) << row.label;
    }
    // Only the rows with an address that answers reached the server.
    EXPECT_EQ(source.Requests(), 4);
    clock.OnDateReceived(MakeHandler<&Counter::Hit>(&received), false);
}

TEST_F(GameManagerTest, SettingNamesTheTimeSource) {
    GameManager& clock = GameManager::Instance();
    Settings settings(nlohmann::json{{"timeSource", {{"url", source.Url()}}}}, [](const std::string&) { return std::nullopt; });
    clock.ApplySettings(settings);
    EXPECT_EQ(clock.TimeSource(), source.Url());
    // Settings without the key clear the address rather than keep the earlier one.
    clock.ApplySettings(Settings(nlohmann::json::object(), [](const std::string&) { return std::nullopt; }));
    EXPECT_EQ(clock.TimeSource(), "");
}

// The day check and the offline stamp run on frame time, with the device clock following frames.
class GameManagerFrameTest : public GameManagerTest {
protected:
    GameManagerFrameTest() : GameManagerTest(true) {}

    void SetUp() override {
        // Registered before a test body calls GameManager::Instance(), so a new day on the
        // manager's very first frame is counted.
        GlobalEvent::Dispatcher().RegisterEvent(EventName::NewDay, MakeHandler<&Counter::Hit>(&newDays), true);
    }
    void TearDown() override {
        // Undoes SetUp while newDays still exists, since the handler points at it.
        GlobalEvent::Dispatcher().RegisterEvent(EventName::NewDay, MakeHandler<&Counter::Hit>(&newDays), false);
    }
    void SetDeviceLocal(const DateTime& local) {
        // Ticks since the Unix epoch become milliseconds, and the zone's 28,800,000 ms come off:
        // 12:00 local is stored as 04:00 UTC.
        engine.ManualDevice()->SetUtcNowMs((local.Ticks() - DateTime::kUnixEpochTicks) / TimeSpan::kTicksPerMillisecond -
                                           int64_t{kUtcPlus8} * 1000);
    }
    void Run(double seconds, double frame = 0.1) {
        // Adding 0.5 rounds to the nearest frame count: 1.2 / 0.1 comes out just below 12 and
        // would otherwise be cut to 11.
        for (int i = 0; i < static_cast<int>(seconds / frame + 0.5); ++i) engine.Step(frame);
    }

    Counter newDays;
};

TEST_F(GameManagerFrameTest, CrossingMidnightAnnouncesTheNewDayOnceWithinASecond) {
    SetDeviceLocal(DateTime(2026, 12, 18, 23, 59, 57));
    GameManager& clock = GameManager::Instance();
    // On the same day as the device clock, so the check on the first frame finds nothing new.
    PlayerDoc::Doc().SetLoginTime(DateTime(2026, 12, 18, 8, 0, 0));
    std::vector<DateTime> announcedAt;
    newDays.onCall = [&] { announcedAt.push_back(clock.ServerTime()); };

    // Reaches 23:59:59.5, half a second short; the next 3.0 s run to 00:00:02.5.
    Run(2.5);
    EXPECT_EQ(newDays.calls, 0);
    Run(3.0);
    ASSERT_EQ(newDays.calls, 1);
    EXPECT_GE(announcedAt[0], DateTime(2026, 12, 19));
    EXPECT_LT(announcedAt[0], DateTime(2026, 12, 19, 0, 0, 1, 200));
    EXPECT_EQ(PlayerDoc::Doc().LoginTime(), announcedAt[0]);
    EXPECT_TRUE(PlayerDoc::Doc().IsNeedSave());
    Run(5.0);
    EXPECT_EQ(newDays.calls, 1);
}

// The first frame checks the day, before the player can do anything: a game that has never run
// (the zero date) or last ran on another day has its new day at once, so the day's resets never
// take back a claim made in its first second. A game that ran today has none.
TEST_F(GameManagerFrameTest, TheFirstFrameChecksTheDay) {
    struct Row {
        const char* label;
        DateTime loginTime;
        int newDays;
    } rows[] = {{"a fresh game", DateTime(), 1},
                {"yesterday", DateTime(2026, 12, 17, 20, 0, 0), 1},
                {"today", DateTime(2026, 12, 18, 8, 0, 0), 0}};
    SetDeviceLocal(DateTime(2026, 12, 18, 12, 0, 0));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Only a fresh manager has a first frame. The old one is destroyed and given a frame to go
        // before LoginTime is set, so it can't stamp over the row's value.
        if (GameManager::Exists()) GameManager::Instance().Destroy();
        Run(0.1);
        PlayerDoc::Doc().SetLoginTime(row.loginTime);
        newDays.calls = 0;
        GameManager::Instance();
        Run(0.1);
        EXPECT_EQ(newDays.calls, row.newDays) << "on the first frame";
        EXPECT_EQ(PlayerDoc::Doc().LoginTime().Day(), 18);
        Run(2.0);
        EXPECT_EQ(newDays.calls, row.newDays) << "and no second one";
    }
}

TEST_F(GameManagerFrameTest, ShiftingTheClockADayEitherWayIsANewDay) {
    SetDeviceLocal(DateTime(2026, 12, 18, 12, 0, 0));
    GameManager& clock = GameManager::Instance();
    PlayerDoc::Doc().SetLoginTime(DateTime(2026, 12, 18, 8, 0, 0));
    Run(1.5);
    EXPECT_EQ(newDays.calls, 0);

    clock.timeOffset = clock.timeOffset + TimeSpan::FromDays(1);
    Run(1.2);
    EXPECT_EQ(newDays.calls, 1);
    EXPECT_EQ(PlayerDoc::Doc().LoginTime().Day(), 19);

    // Back again: an earlier date is another date too.
    clock.timeOffset = TimeSpan();
    Run(1.2);
    EXPECT_EQ(newDays.calls, 2);
    EXPECT_EQ(PlayerDoc::Doc().LoginTime().Day(), 18);
}

TEST_F(GameManagerFrameTest, OfflineDateIsStampedOnTheFirstFrameAndThenEveryThirtySeconds) {
    SetDeviceLocal(DateTime(2026, 12, 18, 12, 0, 0));
    GameManager& clock = GameManager::Instance();
    OfflineDoc& offline = OfflineDoc::Doc();
    // The first frame stamps. Sixty more of 0.5 s make exactly 30 s and leave the date alone; the
    // next makes 30.5 s and stamps again. Multiples of 0.5 are exact in a double, so rounding
    // doesn't blur the boundary.
    engine.Step(0.5);
    const DateTime first = offline.OfflineDate();
    EXPECT_EQ(first, clock.ServerTime());
    EXPECT_TRUE(offline.IsNeedSave());

    // 30 s exactly is not yet "more than 30 s".
    Run(30.0, 0.5);
    EXPECT_EQ(offline.OfflineDate(), first);
    engine.Step(0.5);
    EXPECT_EQ(offline.OfflineDate(), clock.ServerTime());
    EXPECT_EQ(offline.OfflineDate() - first, TimeSpan::FromSeconds(30.5));
}

TEST(GameManagerAntiAddictionTest, VerdictOnTheComplianceAnswer) {
    struct Row {
        std::optional<AntiAddictionInfo> info;
        bool mayPlay;
    };
    auto info = [](int restrictType, int remainTime) {
        AntiAddictionInfo i;
        i.restrict_type = restrictType;
        i.remain_time = remainTime;
        return i;
    };
    // Type 0 may play even with no time left, and type 1 only with time above zero. Type 2 is
    // refused although it has 3600 left, and so is -1. No answer at all counts as a refusal.
    const Row rows[] = {
        {std::nullopt, false}, {info(0, 0), true},  {info(1, 0), false},  {info(1, 3600), true},
        {info(1, -5), false},  {info(2, 3600), false}, {info(-1, 0), false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(GameManager::CheckAntiAddiction(row.info), row.mayPlay)
            << (row.info ? row.info->restrict_type : 99) << "/" << (row.info ? row.info->remain_time : 0);
    }
    // Opened after the table, so the text can only come from the one call below.
    ScopedLogCapture log;
    (void)GameManager::CheckAntiAddiction(info(1, 1800));
    EXPECT_TRUE(log.Contains("remain time 1800")) << log.Text();
}

} // namespace
} // namespace nomlet
