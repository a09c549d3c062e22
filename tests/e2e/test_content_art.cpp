// Checks the pictures the build generates into the data folder: the item atlases and their
// indexes, the tile skins and the UI art with its nine-slice borders.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/render/Texture.h"

namespace {

namespace fs = std::filesystem;

fs::path Generated() {
    return engine::Paths::DataRoot() / "Generated";
}

// Reports a failed load as a test failure and returns null without ending the test, so callers
// must check the pointer before using it.
std::shared_ptr<engine::Texture> Load(const fs::path& file) {
    std::string error;
    auto texture = engine::Texture::LoadPng(file, error);
    EXPECT_TRUE(texture) << file << ": " << error;
    return texture;
}

nlohmann::json LoadJson(const fs::path& file) {
    const auto text = engine::File::ReadAllText(file);
    if (!text) {
        ADD_FAILURE() << "missing " << file;
        // The null value returned here fails the is_object checks of the callers, which stops them
        // before they look up keys. Malformed text behaves differently: parse throws.
        return {};
    }
    return nlohmann::json::parse(*text);
}

// A rectangle in pixels, with x and y at its smallest corner. The far edges x + w and y + h lie
// just outside it.
struct Region {
    int x, y, w, h;
};

uint8_t AlphaAt(const engine::Texture& t, int x, int y) {
    // Pixels are stored row by row with four bytes each, alpha last. At width 256, pixel (1, 2)
    // has its alpha at (2 * 256 + 1) * 4 + 3 = 2055. There is no bounds check, so x and y must lie
    // inside the texture.
    return t.pixels()[(static_cast<size_t>(y) * t.width() + x) * 4 + 3];
}

// The smallest rectangle of the region holding every clearly visible pixel.
Region InkBox(const engine::Texture& t, const Region& r) {
    // The box starts inside out, so the first visible pixel sets all four sides. If no pixel has
    // an alpha above 32, the result has negative sizes, -256 for a region 256 wide, and so fails
    // the minimum sizes asked of it.
    int left = r.x + r.w, top = r.y + r.h, right = r.x - 1, bottom = r.y - 1;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (AlphaAt(t, x, y) > 32) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // right and bottom are the last visible pixels themselves, hence the + 1.
    return {left, top, right - left + 1, bottom - top + 1};
}

// The opacity-weighted mean colour of a region: a cheap fingerprint of how a picture looks.
std::array<double, 3> MeanColour(const engine::Texture& t, const Region& r) {
    std::array<double, 3> sum{};
    double weight = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint8_t* p = &t.pixels()[(static_cast<size_t>(y) * t.width() + x) * 4];
            // Colour under transparent pixels must not count, so each pixel weighs as much as its
            // opacity.
            const double a = p[3] / 255.0;
            for (int c = 0; c < 3; ++c) sum[c] += p[c] * a;
            weight += a;
        }
    // The lower bound of 1 avoids dividing by zero when a region is fully transparent; its mean is
    // then black.
    for (double& s : sum) s /= std::max(weight, 1.0);
    return sum;
}

// Sums the differences of the three channels, so the result runs from 0 for equal colours to 765
// for black against white.
double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// One tile shape: the two digits of the code are its width and height in cells of 256 pixels, so
// "12" is 256x512. count is the number of pictures a chapter has in that shape.
struct SizeCode {
    std::string code;
    int count, w, h;
};
const std::vector<SizeCode> kSizeCodes = {
    {"11", 5, 256, 256}, {"12", 2, 256, 512}, {"21", 2, 512, 256}, {"22", 2, 512, 512}};

struct AtlasCase {
    std::string name;
    std::vector<int> chapters;
    // Lets the test framework print the atlas name for a parameter instead of its raw bytes.
    friend void PrintTo(const AtlasCase& atlas, std::ostream* out) { *out << atlas.name; }
};

class ItemAtlasTest : public ::testing::TestWithParam<AtlasCase> {};

TEST_P(ItemAtlasTest, IndexNamesEveryPictureOfItsChaptersInsideTheTexture) {
    const AtlasCase& atlas = GetParam();
    const nlohmann::json index = LoadJson(Generated() / "Atlases" / (atlas.name + ".json"));
    ASSERT_TRUE(index.is_object());
    EXPECT_EQ(index.at("texture"), atlas.name + ".png");
    const auto texture = Load(Generated() / "Atlases" / index.at("texture").get<std::string>());
    ASSERT_TRUE(texture);
    EXPECT_EQ(index.at("width").get<int>(), texture->width());
    EXPECT_EQ(index.at("height").get<int>(), texture->height());

    // A chapter has 5 + 2 + 2 + 2 = 11 pictures, from "1-11-1" to "1-22-2" for chapter 1, so an
    // atlas of three chapters must name 33.
    std::set<std::string> expected;
    for (int chapter : atlas.chapters)
        for (const auto& size : kSizeCodes)
            for (int n = 1; n <= size.count; ++n)
                expected.insert(std::to_string(chapter) + "-" + size.code + "-" + std::to_string(n));
    std::set<std::string> named;
    std::vector<Region> regions;
    for (const auto& [id, sprite] : index.at("sprites").items()) {
        named.insert(id);
        const Region r{sprite.at("x"), sprite.at("y"), sprite.at("w"), sprite.at("h")};
        // Takes the two characters after the first dash: "3-21-2" gives "21".
        const std::string code = id.substr(id.find('-') + 1, 2);
        const auto size =
            std::find_if(kSizeCodes.begin(), kSizeCodes.end(), [&](auto& s) { return s.code == code; });
        // This must stop the test, because the next lines read through the iterator.
        ASSERT_NE(size, kSizeCodes.end()) << id;
        EXPECT_EQ(r.w, size->w) << id;
        EXPECT_EQ(r.h, size->h) << id;
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= texture->width() && r.y + r.h <= texture->height())
            << id;
        // Comparing with the earlier regions is enough to cover each pair once. Touching edges are
        // allowed: a sprite from 0 to 256 and one starting at 256 do not overlap, since 256 < 256
        // is false.
        for (const Region& other : regions)
            EXPECT_FALSE(r.x < other.x + other.w && other.x < r.x + r.w && r.y < other.y + other.h &&
                         other.y < r.y + r.h)
                << id << " overlaps another sprite";
        regions.push_back(r);
    }
    // Comparing whole sets finds a missing picture as well as one that belongs to no chapter of
    // this atlas.
    EXPECT_EQ(named, expected);
}

// A picture fills the shape of its tile (a composition, not a small emoji floating in it), on a
// transparent background, and no two pictures of a chapter look the same.
TEST_P(ItemAtlasTest, PicturesFillTheirTilesAndDifferWithinAChapter) {
    const AtlasCase& atlas = GetParam();
    const nlohmann::json index = LoadJson(Generated() / "Atlases" / (atlas.name + ".json"));
    const auto texture = Load(Generated() / "Atlases" / (atlas.name + ".png"));
    ASSERT_TRUE(texture && index.is_object());
    std::map<std::string, std::vector<std::pair<std::string, std::array<double, 3>>>> byChapter;
    for (const auto& [id, sprite] : index.at("sprites").items()) {
        const Region r{sprite.at("x"), sprite.at("y"), sprite.at("w"), sprite.at("h")};
        EXPECT_EQ(AlphaAt(*texture, r.x, r.y), 0) << id << ": the corner should be transparent";
        const Region ink = InkBox(*texture, r);
        // In a single cell a tall or narrow subject is fine, so just the longer side must reach
        // 0.7 * 256, about 180 pixels. Larger tiles must be filled both ways: 256x512 needs ink at
        // least 154 wide and 308 high.
        if (r.w == r.h && r.w == 256) {
            EXPECT_GE(std::max(ink.w, ink.h), 0.7 * 256) << id << " is small for its tile";
        } else {
            EXPECT_GE(ink.w, r.w * 0.6) << id << " leaves its tile's sides empty";
            EXPECT_GE(ink.h, r.h * 0.6) << id << " leaves its tile's top or bottom empty";
        }
        // The part before the first dash is the chapter, so "4-11-2" is grouped under "4".
        byChapter[id.substr(0, id.find('-'))].push_back({id, MeanColour(*texture, r)});
    }
    // Pictures of different chapters are not compared. The limit of 0.5 on a scale up to 765 is
    // tiny, so it catches near-identical pictures and not merely similar ones.
    for (const auto& [chapter, pictures] : byChapter)
        for (size_t i = 0; i < pictures.size(); ++i)
            for (size_t j = i + 1; j < pictures.size(); ++j)
                EXPECT_GT(Distance(pictures[i].second, pictures[j].second), 0.5)
                    << pictures[i].first << " and " << pictures[j].first << " look alike";
}

INSTANTIATE_TEST_SUITE_P(Atlases, ItemAtlasTest,
                         ::testing::Values(AtlasCase{"Item1", {1, 2, 3}}, AtlasCase{"Item2", {4, 5, 6}},
                                           AtlasCase{"Item3", {7}}),
                         [](const auto& info) { return info.param.name; });

TEST(SkinArt, EverySkinHasItsTilesBoardAndPreviewAndTheEightLookDifferent) {
    const std::vector<std::pair<std::string, std::pair<int, int>>> parts = {
        {"1x1", {256, 256}}, {"1x2", {256, 512}},   {"2x1", {512, 256}},
        {"2x2", {512, 512}}, {"board", {960, 960}}, {"preview", {480, 480}}};
    std::vector<std::array<double, 3>> faces;
    for (int skin = 1; skin <= 8; ++skin) {
        for (const auto& [part, size] : parts) {
            const auto file = Generated() / "Skins" / ("skin" + std::to_string(skin) + "_" + part + ".png");
            const auto texture = Load(file);
            // Load has already reported the failure, so the remaining parts can still be checked.
            if (!texture) continue;
            EXPECT_EQ(texture->width(), size.first) << file;
            EXPECT_EQ(texture->height(), size.second) << file;
            const int cx = texture->width() / 2, cy = texture->height() / 2;
            EXPECT_EQ(AlphaAt(*texture, cx, cy), 255) << file << " should be opaque in the middle";
            // A length of 3 picks out the tile parts such as "1x2"; "board" and "preview" are
            // longer and may reach into their corners.
            if (part.size() == 3) {
                // Tiles keep a transparent gap at the cell's corner so neighbours read apart.
                EXPECT_EQ(AlphaAt(*texture, 0, 0), 0) << file;
                if (part == "1x1")
                    faces.push_back(MeanColour(*texture, {0, 0, texture->width(), texture->height()}));
            }
        }
    }
    // A missing 1x1 picture adds no face and would shift the later ones. The comparison below
    // relies on face i belonging to skin i + 1, so the test stops here.
    ASSERT_EQ(faces.size(), 8u);
    // Skins must differ far more than item pictures do, by over 30 instead of 0.5, because a
    // player has to tell them apart at a glance.
    for (size_t i = 0; i < faces.size(); ++i)
        for (size_t j = i + 1; j < faces.size(); ++j)
            EXPECT_GT(Distance(faces[i], faces[j]), 30)
                << "skins " << i + 1 << " and " << j + 1 << " are too much alike";
}

TEST(UiArt, ThePicturesOfTheScreensExistAtTheirSizes) {
    const std::vector<std::pair<std::string, std::pair<int, int>>> pictures = {
        {"bg_menu", {1080, 1920}},        {"bg_levels", {1080, 1920}},
        {"bg_play", {1080, 1920}},        {"logo", {960, 440}},
        {"icon_coin", {160, 160}},        {"icon_lock", {160, 160}},
        {"icon_passed", {160, 160}},      {"icon_skip", {160, 160}},
        {"icon_settings", {160, 160}},    {"icon_shop", {160, 160}},
        {"icon_home", {160, 160}},        {"icon_restart", {160, 160}},
        {"icon_next", {160, 160}},        {"icon_close", {160, 160}},
        {"icon_ad", {160, 160}},          {"icon_vibrate_on", {160, 160}},
        {"icon_vibrate_off", {160, 160}}, {"bar_handle", {100, 100}},
        {"win_background", {1000, 800}},  {"win_title", {900, 320}},
        {"win_ribbon", {900, 320}},       {"win_star_gold_2", {180, 180}},
        {"win_star_dim_1", {120, 120}},   {"fail_background", {1000, 800}},
        {"fail_title", {900, 260}},       {"guide_narrator", {560, 720}},
        {"guide_tap", {220, 220}},        {"guide_tip", {760, 420}},
        {"level_button", {240, 240}},     {"level_locked", {240, 240}},
        {"chapter_button", {120, 120}}};
    for (const auto& [name, size] : pictures) {
        const auto texture = Load(Generated() / "UI" / (name + ".png"));
        if (!texture) continue;
        EXPECT_EQ(texture->width(), size.first) << name;
        EXPECT_EQ(texture->height(), size.second) << name;
    }
    // For the chapter and confetti pictures existence is enough; their sizes are not fixed here.
    for (int chapter = 1; chapter <= 7; ++chapter)
        EXPECT_TRUE(fs::exists(Generated() / "UI" / ("chapter_" + std::to_string(chapter) + ".png")))
            << chapter;
    for (int piece = 1; piece <= 6; ++piece)
        EXPECT_TRUE(fs::exists(Generated() / "UI" / ("confetti_" + std::to_string(piece) + ".png"))) << piece;
}

TEST(UiArt, NineSliceBordersLeaveAMiddleToStretch) {
    const nlohmann::json borders = LoadJson(Generated() / "UI" / "borders.json");
    ASSERT_TRUE(borders.is_object());
    // These four must have borders. The loop below also checks whatever else the file lists.
    for (const char* name : {"btn_yellow", "btn_green", "frame_panel", "bar_track"})
        EXPECT_TRUE(borders.contains(name)) << name;
    for (const auto& [name, border] : borders.items()) {
        const auto texture = Load(Generated() / "UI" / (name + ".png"));
        if (!texture) continue;
        // The four values are read by position next, so a wrong count has to stop the test.
        ASSERT_EQ(border.size(), 4u) << name;
        // The order in the file is left, bottom, right, top.
        const int left = border[0], bottom = border[1], right = border[2], top = border[3];
        // A negative border could hide an oversized one in the sums below, so the signs are
        // checked first.
        EXPECT_TRUE(left >= 0 && bottom >= 0 && right >= 0 && top >= 0) << name;
        // Strictly less leaves at least one pixel to stretch: borders of 50 and 50 on a picture
        // 100 wide would fail.
        EXPECT_LT(left + right, texture->width()) << name;
        EXPECT_LT(top + bottom, texture->height()) << name;
    }
}

}  // namespace
