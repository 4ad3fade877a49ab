#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/AtomicFile.h"
#include "engine/sdl/SvgSize.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

TEST(SvgSizeTest, ReadsWholePixelSizesAndLeavesTheRestToTheDecoder) {
    struct Case {
        const char* svg;
        std::optional<Vector2> size;
    };
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="100" viewBox="0 0 120 100">)", Vector2{120, 100}},
        {"<?xml version=\"1.0\"?>\n<svg\n  height='64px'\n  width = \"32\" >", Vector2{32, 64}},
        {R"(<svg stroke-width="3" width="8" height="9">)", Vector2{8, 9}},
        {R"(<svg viewBox="0 0 10 10">)", std::nullopt},       // the size from the viewBox alone
        {R"(<svg width="10mm" height="10mm">)", std::nullopt}, // another unit
        {R"(<svg width="50%" height="10">)", std::nullopt},
        {R"(<svg width="10.5" height="10">)", std::nullopt},   // not whole pixels
        {R"(<svg width="0" height="10">)", std::nullopt},
        {R"(<svg width="10" height="10")", std::nullopt},       // the tag never ends
        {R"(<svgx width="10" height="10">)", std::nullopt},
        {"not a picture", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto size = DeclaredSvgSize(c.svg);
        ASSERT_EQ(size.has_value(), c.size.has_value()) << c.svg;
        if (size) {
            EXPECT_EQ(size->x, c.size->x) << c.svg;
            EXPECT_EQ(size->y, c.size->y) << c.svg;
        }
    }
}

// What the renderer measures without rasterising is what the decoder makes of every shipped picture.
TEST(SvgSizeTest, MatchesTheDecoderOnEveryShippedPicture) {
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(test::SourceDir() / "data")) {
        if (entry.path().extension() != ".svg") continue;
        auto bytes = ReadWholeFile(entry.path());
        ASSERT_TRUE(bytes.ok()) << bytes.message();
        const auto declared = DeclaredSvgSize(*bytes);
        if (!declared) continue;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        SDL_Surface* surface = IMG_Load_RW(rw, 1);
        ASSERT_NE(surface, nullptr) << entry.path();
        EXPECT_EQ(declared->x, static_cast<float>(surface->w)) << entry.path();
        EXPECT_EQ(declared->y, static_cast<float>(surface->h)) << entry.path();
        SDL_FreeSurface(surface);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

} // namespace
} // namespace nomlet
