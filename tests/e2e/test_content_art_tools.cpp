// Runs the picture tools of the build (tidyshop-art, tidyshop-atlas, tidyshop-emoji) on small
// inputs and checks what they write.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/FileSystem.h"
#include "engine/render/Texture.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ToolRun;

// The two variables are read by the sanitizer runtime, so they change nothing for a tool built
// without it.
ToolRun RunTool(const std::string& tool, const std::vector<std::string>& args, const fs::path& scratch) {
    // Leaks are checked here (the build runs the tools without), but fontconfig's and glib's
    // caches are not the tools' leaks.
    return testsupport::RunBuiltProgram(
        tool, args, scratch,
        {"ASAN_OPTIONS=detect_leaks=1",
         std::string("LSAN_OPTIONS=suppressions=") + TIDY_SOURCE_DIR + "/tools/art/lsan.supp"});
}

void Write(const fs::path& file, const std::string& text) {
    engine::File::WriteAllTextAtomic(file, text);
}

std::shared_ptr<engine::Texture> Load(const fs::path& file) {
    std::string error;
    auto texture = engine::Texture::LoadPng(file, error);
    EXPECT_TRUE(texture) << file << ": " << error;
    return texture;
}

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
Rgba PixelAt(const engine::Texture& t, int x, int y) {
    const uint8_t* p = &t.pixels()[(static_cast<size_t>(y) * t.width() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Equality takes in all four channels, so a pixel with alpha 0 but a leftover colour does not
// match this.
constexpr Rgba kClear{0, 0, 0, 0};

// A solid rectangle picture of the given size and colour.
fs::path SolidPicture(const testsupport::TempDir& dir, const std::string& name, const std::string& size,
                      const std::string& colour) {
    // The template is rewritten under the same name by each call, after the previous run has
    // ended. The PNG takes its name from the caller, so names must differ within a folder; the
    // atlas index uses that name for the sprite.
    const fs::path svg = dir / "solid.svg";
    Write(svg,
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{{W}}\" height=\"{{H}}\">"
          "<rect width=\"{{W}}\" height=\"{{H}}\" fill=\"{{colour}}\"/></svg>");
    const fs::path png = dir / (name + ".png");
    const ToolRun run =
        RunTool("tidyshop-art",
                {"--svg", svg.string(), "--size", size, "--set", "colour=" + colour, "--out", png.string()},
                dir.path());
    // A failed run is reported but the path is still returned, so the caller goes on with a file
    // that may not exist.
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return png;
}

// The tool has to work in document order: M is set to 10, the include raises it to 20, and the
// rectangle uses 20. That gives a width of 100 - 40 = 60 and a height of max(60 - 40, 1) = 20, so
// red covers x 20 to 79 and y 20 to 39.
TEST(ArtTool, ExpandsValuesArithmeticAndIncludesBeforeRendering) {
    testsupport::TempDir dir;
    // The template insets its rectangle by M; the included part doubles M before it is used.
    Write(dir / "frame.svg",
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{{W}}\" height=\"{{H}}\" viewBox=\"0 0 {{W}} "
          "{{H}}\">\n"
          "  {{set:M = 10}}{{include:part}}\n"
          "  <rect x=\"{{M}}\" y=\"{{M}}\" width=\"{{W - 2 * M}}\" height=\"{{max(H - 2 * M, 1)}}\" "
          "fill=\"{{colour}}\"/>\n"
          "</svg>\n");
    // An XML declaration is legal only at the very start of a document, so the tool must drop this
    // one for the expanded frame to stay well formed. The part shares the frame's M instead of
    // having its own.
    Write(dir / "part.svg",
          "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">{{set:M = M * 2}}</svg>");
    const ToolRun run =
        RunTool("tidyshop-art",
                {"--svg", (dir / "frame.svg").string(), "--size", "100x60", "--set", "colour=#ff0000",
                 "--include", "part=" + (dir / "part.svg").string(), "--out", (dir / "out.png").string()},
                dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto picture = Load(dir / "out.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 100);
    EXPECT_EQ(picture->height(), 60);
    EXPECT_EQ(PixelAt(*picture, 15, 15), kClear);  // inside 10, outside 20
    // The probes sit at least one pixel inside or outside the edges, so smoothing at the border
    // does not affect them.
    EXPECT_EQ(PixelAt(*picture, 21, 21), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(*picture, 78, 38), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(*picture, 81, 41), kClear);
}

// The 8 by 8 PNG is stretched over pixels 8 to 23 both ways, so (16, 16) lies inside the image and
// (2, 2) in the bare margin.
TEST(ArtTool, EmbedsAPngForAnImage) {
    testsupport::TempDir dir;
    const fs::path green = SolidPicture(dir, "green", "8x8", "#00ff00");
    Write(dir / "frame.svg",
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{{W}}\" height=\"{{H}}\">"
          "<image href=\"{{embed:inside}}\" x=\"8\" y=\"8\" width=\"16\" height=\"16\"/></svg>");
    const ToolRun run = RunTool("tidyshop-art",
                                {"--svg", (dir / "frame.svg").string(), "--size", "32x32", "--embed",
                                 "inside=" + green.string(), "--out", (dir / "out.png").string()},
                                dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto picture = Load(dir / "out.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(PixelAt(*picture, 16, 16), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(PixelAt(*picture, 2, 2), kClear);
}

// The message must name the value that is not set, and no output may be left that could be
// mistaken for a finished picture.
TEST(ArtTool, ANameWithoutAValueFailsAndWritesNothing) {
    testsupport::TempDir dir;
    Write(dir / "bad.svg",
          "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"{{missing + 1}}\"/></svg>");
    const ToolRun run =
        RunTool("tidyshop-art",
                {"--svg", (dir / "bad.svg").string(), "--size", "10x10", "--out", (dir / "out.png").string()},
                dir.path());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.errors.find("missing"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(dir / "out.png"));
}

TEST(AtlasTool, PacksWithPaddingRecordsBordersAndCountsYFromTheTop) {
    testsupport::TempDir dir;
    // size and colour go to the tool as text, while w, h and rgba are what the result is compared
    // with, so the two forms must agree.
    struct Sprite {
        std::string name, size, colour;
        int w, h;
        Rgba rgba;
    };
    const std::vector<Sprite> sprites = {{"wide", "300x100", "#ff0000", 300, 100, {255, 0, 0, 255}},
                                         {"tall", "100x300", "#00ff00", 100, 300, {0, 255, 0, 255}},
                                         {"small", "64x64", "#0000ff", 64, 64, {0, 0, 255, 255}}};
    // The border is given for wide alone, so the other two sprites must end up without one.
    std::vector<std::string> args{
        "pack",      "--name", "Test",     "--out-dir",       (dir / "out").string(),
        "--padding", "4",      "--border", "wide=10,20,30,40"};
    for (const auto& s : sprites) args.push_back(SolidPicture(dir, s.name, s.size, s.colour).string());
    const ToolRun run = RunTool("tidyshop-atlas", args, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    // A missing index reads as the text null, which parses to a JSON null and fails the
    // is_object() check instead of throwing.
    const auto index =
        nlohmann::json::parse(engine::File::ReadAllText(dir / "out" / "Test.json").value_or("null"));
    ASSERT_TRUE(index.is_object());
    EXPECT_EQ(index.at("texture"), "Test.png");
    const auto texture = Load(dir / "out" / "Test.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(index.at("width"), texture->width());
    EXPECT_EQ(index.at("height"), texture->height());
    EXPECT_EQ(texture->width() % 256, 0);
    EXPECT_EQ(texture->height() % 256, 0);

    struct Box {
        int x, y, w, h;
    };
    std::vector<Box> boxes;
    for (const auto& s : sprites) {
        const auto& j = index.at("sprites").at(s.name);
        const Box box{j.at("x"), j.at("y"), j.at("w"), j.at("h")};
        EXPECT_EQ(box.w, s.w) << s.name;
        EXPECT_EQ(box.h, s.h) << s.name;
        EXPECT_EQ(j.contains("border"), s.name == "wide") << s.name;
        // The sprite's pixels are where the index says, rows counted from the top of the PNG.
        EXPECT_EQ(PixelAt(*texture, box.x, box.y), s.rgba) << s.name;
        // The last pixel is at x + w - 1: a sprite 300 wide placed at 0 ends at 299. Checking
        // opposite corners catches a sprite that is shifted or turned, since its colour is solid.
        EXPECT_EQ(PixelAt(*texture, box.x + box.w - 1, box.y + box.h - 1), s.rgba) << s.name;
        for (const Box& other : boxes) {
            // A gap of 4 pixels along either axis is enough. Next to a sprite at 0 that is 300 by
            // 100, another may start at x = 304 or at y = 104, whatever its other coordinate.
            const bool apart = box.x >= other.x + other.w + 4 || other.x >= box.x + box.w + 4 ||
                               box.y >= other.y + other.h + 4 || other.y >= box.y + box.h + 4;
            EXPECT_TRUE(apart) << s.name << " is closer than the padding to another sprite";
        }
        boxes.push_back(box);
    }
    EXPECT_EQ(index.at("sprites").at("wide").at("border"), nlohmann::json::parse("[10, 20, 30, 40]"));
}

TEST(AtlasTool, PicturesLargerThanTheLargestTextureAreRefused) {
    testsupport::TempDir dir;
    // At 300 pixels the picture can't fit a side of 256. Output goes to the folder that already
    // holds big.png, so it is the absence of the index that shows nothing was packed.
    const fs::path big = SolidPicture(dir, "big", "300x300", "#ffffff");
    const ToolRun run = RunTool(
        "tidyshop-atlas",
        {"pack", "--name", "Big", "--out-dir", dir.path().string(), "--max-side", "256", big.string()},
        dir.path());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.errors.find("do not fit"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(dir / "Big.json"));
}

// A chapter's eleven pictures: every one an apple, except the wide one whose apple stands in its
// left cell.
std::string PictureList(bool complete) {
    nlohmann::json pictures = nlohmann::json::array();
    for (const auto& [code, count] :
         std::vector<std::pair<std::string, int>>{{"11", 5}, {"12", 2}, {"21", 2}, {"22", 2}})
        for (int n = 1; n <= count; ++n) {
            const std::string id = "4-" + code + "-" + std::to_string(n);
            // Leaves ten pictures instead of eleven, which is what the refusal test needs.
            if (!complete && id == "4-22-2") continue;
            nlohmann::json layer{{"emoji", "🍎"}};
            // x and y count in cells of 256 pixels, so 0.5 and 0.5 put the apple's middle at (128,
            // 128) of a picture 512 wide, in the left cell.
            if (id == "4-21-1") layer = {{"emoji", "🍎"}, {"x", 0.5}, {"y", 0.5}, {"size", 0.8}};
            pictures.push_back({{"id", id}, {"layers", nlohmann::json::array({layer})}});
        }
    return nlohmann::json{{"chapters", {{{"chapter", 4}, {"name", "杯具"}, {"pictures", pictures}}}}}.dump();
}

TEST(EmojiTool, DrawsTheAskedPicturesAtTheirTileSizesWhereTheirLayersSay) {
    testsupport::TempDir dir;
    Write(dir / "pictures.json", PictureList(true));
    const ToolRun run = RunTool("tidyshop-emoji",
                                {"--pictures", (dir / "pictures.json").string(), "--out-dir",
                                 (dir / "out").string(), "--only", "4-21-1", "--only", "4-12-2"},
                                dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // --only may be repeated, and a picture it does not name is not drawn, which the absent 4-11-1
    // shows.
    EXPECT_FALSE(fs::exists(dir / "out" / "4-11-1.png"));

    const auto tall = Load(dir / "out" / "4-12-2.png");
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->width(), 256);
    EXPECT_EQ(tall->height(), 512);

    const auto wide = Load(dir / "out" / "4-21-1.png");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width(), 512);
    EXPECT_EQ(wide->height(), 256);
    EXPECT_EQ(PixelAt(*wide, 0, 0), kClear);
    // Alpha alone is compared here, since the apple's colour depends on the emoji font.
    EXPECT_EQ(PixelAt(*wide, 128, 128).a, 255);   // the apple's middle, in the left cell
    EXPECT_EQ(PixelAt(*wide, 384, 128), kClear);  // the right cell stays empty
}

TEST(EmojiTool, AChapterWithoutAllElevenPicturesIsRefused) {
    testsupport::TempDir dir;
    Write(dir / "pictures.json", PictureList(false));
    const ToolRun run = RunTool(
        "tidyshop-emoji",
        {"--pictures", (dir / "pictures.json").string(), "--out-dir", (dir / "out").string()}, dir.path());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.errors.find("chapter 4 must list exactly"), std::string::npos) << run.errors;
    // The folder itself must not appear, so the list has to be checked before any output is made.
    EXPECT_FALSE(fs::exists(dir / "out"));
}

}  // namespace
