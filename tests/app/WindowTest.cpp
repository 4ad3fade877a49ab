// The window for real: the built game on an X server, stopped by itself after some frames with a
// screenshot, its save files in a temporary folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "XvfbServer.h"
#include "engine/AtomicFile.h"
#include "support/TempDir.h"
#include "support/ToolRunner.h"

namespace nomlet {
namespace {

constexpr float kReferenceWidth = 1080;
constexpr float kReferenceHeight = 1920;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A 32-bit BMP as SDL writes it: pixels as B, G, R, A; rows bottom-up unless the height is negative.
class Bitmap {
public:
    static std::optional<Bitmap> Read(const std::filesystem::path& file) {
        auto bytes = ReadWholeFile(file);
        if (!bytes || bytes->size() < 54 || bytes->compare(0, 2, "BM") != 0) return std::nullopt;
        Bitmap image;
        image.bytes_ = std::move(bytes).value();
        image.offset_ = image.U32(10);
        image.width_ = static_cast<int32_t>(image.U32(18));
        const auto height = static_cast<int32_t>(image.U32(22));
        image.bottomUp_ = height > 0;
        image.height_ = height > 0 ? height : -height;
        const unsigned bits = image.U16(28);
        if (bits != 32 || image.width_ <= 0 || image.height_ <= 0) return std::nullopt;
        if (image.offset_ + uint64_t{4} * image.width_ * image.height_ > image.bytes_.size()) return std::nullopt;
        return image;
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgb At(int x, int y) const {
        const int row = bottomUp_ ? height_ - 1 - y : y;
        const size_t at = offset_ + (static_cast<size_t>(row) * width_ + x) * 4;
        auto byte = [&](size_t i) { return static_cast<int>(static_cast<unsigned char>(bytes_[at + i])); };
        return {byte(2), byte(1), byte(0)};
    }

private:
    uint32_t U32(size_t at) const {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes_[at + i]);
        return v;
    }
    unsigned U16(size_t at) const { return static_cast<unsigned char>(bytes_[at]) | (static_cast<unsigned char>(bytes_[at + 1]) << 8); }

    std::string bytes_;
    size_t offset_ = 0;
    int width_ = 0, height_ = 0;
    bool bottomUp_ = true;
};

// The environment of the game's window: the display, no other window system, and no leak check
// at exit under the sanitizers: the system libraries behind the window (D-Bus, and the X11
// libraries SDL loads and unloads itself) leave allocations at exit whose stacks end in unloaded
// modules, which no suppression can name. Memory errors still stop the game; the code the window
// runs is checked for leaks by the in-process tests.
test::EnvironmentChanges WindowEnvironment(const std::string& display) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {{"DISPLAY", display},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"SDL_VIDEODRIVER", std::nullopt},
            {"ASAN_OPTIONS", std::string(asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0"}};
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.Ready()) GTEST_SKIP() << "no X server for the window: " << server.Problem();
    }

    // The game in the window for `frames` frames, writing `screenshot`.
    test::ToolRun Play(int frames, const std::filesystem::path& screenshot) {
        return test::RunTool(NOMLET_GAME,
                             {"--frames", std::to_string(frames), "--screenshot", screenshot.string(), "--data-dir",
                              (dir / "data").string()},
                             WindowEnvironment(server.Display()));
    }

    test::XvfbServer server;
    test::TempDir dir;
};

TEST_F(WindowTest, StartsRendersTheFramesAndLeavesWithALastSave) {
    const std::filesystem::path shot = dir / "shot.bmp";
    const test::ToolRun run = Play(45, shot);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto image = Bitmap::Read(shot);
    ASSERT_TRUE(image.has_value()) << "no readable screenshot at " << shot;
    // Portrait, the reference screen's shape.
    EXPECT_NEAR(static_cast<double>(image->Width()) / image->Height(), kReferenceWidth / kReferenceHeight, 0.01);
    // Something was drawn: the scene is not one flat colour.
    int differing = 0;
    const Rgb first = image->At(0, 0);
    for (int y = 0; y < image->Height(); y += 16) {
        for (int x = 0; x < image->Width(); x += 16) {
            const Rgb p = image->At(x, y);
            if (std::abs(p.r - first.r) + std::abs(p.g - first.g) + std::abs(p.b - first.b) > 30) ++differing;
        }
    }
    EXPECT_GT(differing, 50) << "the screenshot is blank";
    // Leaving the window saved the game, the offline stamp included.
    EXPECT_TRUE(std::filesystem::exists(dir / "data/Doc/Offline"));
    EXPECT_TRUE(std::filesystem::exists(dir / "data/Doc/Player"));
}

// The window starts through the same session as headless, so its adverts go through the same
// network and the network's setting is read there too: a length it cannot play stops the start.
TEST_F(WindowTest, StartsTheAdvertNetworkFromTheSettings) {
    auto text = ReadWholeFile(test::SourceDir() / "settings/nomlet.json");
    ASSERT_TRUE(text.ok());
    nlohmann::json settings = nlohmann::json::parse(*text);
    settings["ads"]["standInSeconds"] = 601;
    ASSERT_TRUE(WriteFileAtomically(dir / "settings.json", settings.dump()).ok());
    const test::ToolRun run =
        test::RunTool(NOMLET_GAME, {"--frames", "5", "--settings", (dir / "settings.json").string(), "--data-dir", (dir / "data").string()},
                      WindowEnvironment(server.Display()));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("setting ads.standInSeconds must be 0 to 600 seconds"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "data/Doc/Player"));
}

TEST(WindowDisplayTest, ADisplayWithoutAServerIsAClearErrorNotASilentRun) {
    test::TempDir dir;
    const std::string display = test::XvfbServer::UnusedDisplay();
    const test::ToolRun run =
        test::RunTool(NOMLET_GAME, {"--frames", "5", "--data-dir", (dir / "data").string()}, WindowEnvironment(display));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("cannot open the display (DISPLAY=" + display + ")"), std::string::npos) << run.err;
    // Nothing of the game started.
    EXPECT_FALSE(std::filesystem::exists(dir / "data/Doc/Player"));
}

// The eat button of the main screen as its layout places it: its rectangle in reference pixels
// (origin top-left) and its picture.
struct LayoutButton {
    float left = 0, top = 0, width = 0, height = 0;
    std::string sprite;
};

std::optional<LayoutButton> EatButtonOfTheLayout() {
    auto layoutText = ReadWholeFile(test::SourceDir() / "data/Prefab/UI/MainUI.json");
    if (!layoutText.ok()) return std::nullopt;
    const nlohmann::json layout = nlohmann::json::parse(*layoutText);
    EXPECT_EQ(layout["components"][0].value("stretch", false), true) << "the main screen covers the reference screen";
    const nlohmann::json* button = nullptr;
    for (const auto& child : layout["children"]) {
        if (child.value("name", "") == "EatBtn") button = &child;
    }
    if (!button) return std::nullopt;
    nlohmann::json rect;
    LayoutButton b;
    for (const auto& component : (*button)["components"]) {
        if (component["type"] == "RectTransform") rect = component;
        if (component["type"] == "Image") b.sprite = component.value("sprite", "");
    }
    if (!rect.is_object()) return std::nullopt;
    b.width = rect["sizeDelta"][0];
    b.height = rect["sizeDelta"][1];
    b.left = rect["anchorMin"][0].get<float>() * kReferenceWidth + rect["anchoredPosition"][0].get<float>() - rect["pivot"][0].get<float>() * b.width;
    const float bottom =
        rect["anchorMin"][1].get<float>() * kReferenceHeight + rect["anchoredPosition"][1].get<float>() - rect["pivot"][1].get<float>() * b.height;
    b.top = kReferenceHeight - bottom - b.height;
    return b;
}

// Points on the button's face along its left and right sides, clear of its rounded corners, its
// lower lip and the icon and label in the middle, in the screenshot's pixels.
std::vector<std::pair<int, int>> ButtonSamples(const LayoutButton& b, const Bitmap& image) {
    const float scale = static_cast<float>(image.Width()) / kReferenceWidth;
    std::vector<std::pair<int, int>> points;
    for (float fx : {0.15f, 0.85f}) {
        for (float fy : {0.3f, 0.6f, 0.8f}) {
            points.emplace_back(static_cast<int>((b.left + fx * b.width) * scale), static_cast<int>((b.top + fy * b.height) * scale));
        }
    }
    return points;
}

// The face of the yellow button picture: warm yellow from its light top to its deeper bottom,
// unlike the room, the character and the dark counters behind and around it.
bool IsButtonYellow(const Rgb& p) { return p.r >= 200 && p.g >= 140 && p.g <= 225 && p.b <= 150 && p.r - p.b >= 90; }

std::string Describe(const Rgb& p) { return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b); }

// The eat button of the main screen, where its layout puts it, in the yellow of its picture. The
// window shows the main screen from its first frames.
TEST_F(WindowTest, EatButtonIsDrawnWhereItsLayoutPutsIt) {
    const std::optional<LayoutButton> button = EatButtonOfTheLayout();
    ASSERT_TRUE(button.has_value());
    ASSERT_EQ(button->sprite, "Sprite/UI/tile_yellow") << "the samples below know the yellow button's colours";
    const std::filesystem::path shot = dir / "shot.bmp";
    const test::ToolRun run = Play(45, shot);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto image = Bitmap::Read(shot);
    ASSERT_TRUE(image.has_value());
    for (auto [x, y] : ButtonSamples(*button, *image)) {
        const Rgb p = image->At(x, y);
        EXPECT_TRUE(IsButtonYellow(p)) << "at (" << x << ", " << y << "): " << Describe(p);
    }
    // Just left of and above the button the screen shows something else.
    const float scale = static_cast<float>(image->Width()) / kReferenceWidth;
    for (auto [x, y] : {std::pair<float, float>{button->left - 25, button->top + button->height / 2},
                        std::pair<float, float>{button->left + button->width / 2, button->top - 25}}) {
        const Rgb p = image->At(static_cast<int>(x * scale), static_cast<int>(y * scale));
        EXPECT_FALSE(IsButtonYellow(p)) << "outside the button at (" << x << ", " << y << "): " << Describe(p);
    }
}

// A finger held on the eat button darkens it; lifted, it shows its own colours again (and the
// tap went through). Both pictures come from one run of a script in the window, saved as PNG and BMP.
TEST_F(WindowTest, PressedButtonIsDrawnDarkerThanReleased) {
    const std::optional<LayoutButton> button = EatButtonOfTheLayout();
    ASSERT_TRUE(button.has_value());
    const std::filesystem::path script = dir / "press.txt", pressedShot = dir / "pressed.bmp", releasedShot = dir / "released.bmp";
    ASSERT_TRUE(WriteFileAtomically(script,
                                    "wait 1\npress EatBtn\nwait 0.04\nscreenshot " + pressedShot.string() +
                                        "\nscreenshot " + (dir / "pressed.png").string() + "\nrelease\nwait 0.04\nscreenshot " +
                                        releasedShot.string() + "\n",
                                    FileMode::Shared)
                    .ok());
    const test::ToolRun run = test::RunTool(NOMLET_GAME, {"--script", script.string(), "--data-dir", (dir / "data").string()},
                                            WindowEnvironment(server.Display()));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("EatBtn\",\"window\""), std::string::npos) << run.out;
    auto pressed = Bitmap::Read(pressedShot);
    auto released = Bitmap::Read(releasedShot);
    ASSERT_TRUE(pressed && released);
    auto png = ReadWholeFile(dir / "pressed.png");
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png->substr(1, 3), "PNG");
    for (auto [x, y] : ButtonSamples(*button, *pressed)) {
        const Rgb up = released->At(x, y), down = pressed->At(x, y);
        EXPECT_TRUE(IsButtonYellow(up)) << "released at " << x << "," << y << ": " << Describe(up);
        EXPECT_LT(down.r + down.g + down.b, up.r + up.g + up.b - 60) << "pressed at " << x << "," << y << " is not darker";
    }
}

// The widget gallery's long list in the window, driven by a script: from its first entry (a
// heading row, then an entry row), then at its last entry after the jump button, with the middle
// heading pinned to the top edge.
TEST_F(WindowTest, TheGalleryListIsDrawnAtItsFirstAndLastEntries) {
    const std::filesystem::path script = dir / "gallery.txt", top = dir / "top.bmp", last = dir / "last.bmp";
    ASSERT_TRUE(WriteFileAtomically(script,
                                    "gallery\nwait 1.5\nscreenshot " + top.string() + "\nclick GalleryUICtrl:Panel/LastBtn\nwait 0.1\nscreenshot " +
                                        last.string() + "\n",
                                    FileMode::Shared)
                    .ok());
    const test::ToolRun run = test::RunTool(NOMLET_GAME, {"--script", script.string(), "--data-dir", (dir / "data").string()},
                                            WindowEnvironment(server.Display()));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Reference pixels from the top: the panel (1560 high, centred) starts at 180, its list's
    // viewport 360 below that and 980 high; rows start 10 into it.
    const Rgb heading{0xC9, 0x85, 0x3A}, entry{0xFF, 0xF4, 0xDC};
    const struct {
        const std::filesystem::path* shot;
        float y;
        Rgb colour;
    } points[] = {
        {&top, 590, heading},  // entry 0, a heading of 80
        {&top, 700, entry},    // entry 1
        {&last, 580, heading}, // the pinned copy of heading 5000
        {&last, 1475, entry},  // entry 9999, 110 high, on the viewport's bottom edge
    };
    for (const auto& point : points) {
        auto image = Bitmap::Read(*point.shot);
        ASSERT_TRUE(image.has_value()) << *point.shot;
        const float scale = static_cast<float>(image->Width()) / kReferenceWidth;
        const Rgb p = image->At(static_cast<int>(700 * scale), static_cast<int>(point.y * scale));
        EXPECT_LE(std::abs(p.r - point.colour.r) + std::abs(p.g - point.colour.g) + std::abs(p.b - point.colour.b), 18)
            << point.shot->filename() << " at y " << point.y << ": " << p.r << "," << p.g << "," << p.b;
    }
}

} // namespace

} // namespace nomlet
