#include <gtest/gtest.h>
#include <chrono>
#include <thread>

#include <memory>
#include <vector>

#include "engine/io/FileSystem.h"
#include "engine/render/Letterbox.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/PngCodec.h"
#include "engine/render/Renderer.h"
#include "engine/render/Renderers.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"
#include "support/LogCapture.h"
#include "support/PixelChecks.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

namespace {

using engine::Color;
using engine::Image;
using engine::SceneObject;
using engine::Vector2;
using testsupport::ExpectColor;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

// A 4x2 texture: left half red, right half blue, the top-right pixel half transparent.
std::shared_ptr<engine::Texture> TwoColours() {
    // Texels are appended row by row from the top, which puts the half-transparent one at x = 3, y
    // = 0.
    std::vector<uint8_t> px;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool left = x < 2;
            px.insert(px.end(),
                      {static_cast<uint8_t>(left ? 255 : 0), 0, static_cast<uint8_t>(left ? 0 : 255),
                       static_cast<uint8_t>(y == 0 && x == 3 ? 128 : 255)});
        }
    return std::make_shared<engine::Texture>(4, 2, std::move(px), "two");
}

// A 100×200 offscreen frame with a canvas whose reference is the same size, so canvas units
// are pixels. Pixels are read with y counted from the bottom, like world space.
class OffscreenFrame : public ::testing::Test {
  protected:
    OffscreenFrame() {
        engine::Renderers::UseOffscreen(100, 200);
        canvasObject = SceneObject::Create("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
        canvas->referenceResolution = {100, 200};
    }

    // An image with its bottom-left corner at (x, y) in canvas units.
    Image* AddImage(const char* name, SceneObject* parent, float x, float y, float w, float h, Color color) {
        auto* object = SceneObject::Create(name, parent);
        auto& r = object->rect();
        // With both anchors and the pivot at the bottom-left, anchoredPosition is the offset from
        // the parent's corner and sizeDelta is the full size.
        r.anchorMin = r.anchorMax = {0, 0};
        r.pivot = {0, 0};
        r.anchoredPosition = {x, y};
        r.sizeDelta = {w, h};
        auto* image = object->AddComponent<Image>();
        image->color = color;
        return image;
    }
    // The mask's own image is clear, so it adds no colour and what shows comes from its children.
    // The object is returned instead of the image because callers use it as a parent.
    SceneObject* AddMask(const char* name, SceneObject* parent, float x, float y, float w, float h) {
        auto* object = AddImage(name, parent, x, y, w, h, Color::Clear())->gameObject();
        object->AddComponent<engine::RectMask>();
        return object;
    }

    // TwoColours written as a PNG file, and a picture of it decoded when first drawn.
    std::shared_ptr<engine::Texture> DeferredTwoColours() {
        const auto file = pictures.path() / "two.png";
        if (!std::filesystem::exists(file))
            engine::File::WriteAllTextAtomic(file, engine::EncodePng(TwoColours()->pixels().data(), 4, 2));
        std::string error;
        auto texture = engine::Texture::DeferPng(file, error);
        EXPECT_TRUE(texture) << error;
        return texture;
    }

    // Steps the runtime once, then captures, so changes made since the last call are in the
    // picture. A fatal ASSERT cannot be used in a function that returns a value; a failed capture
    // is recorded and the test goes on.
    engine::PixelBuffer Frame() {
        runtime.Step();
        engine::PixelBuffer frame;
        EXPECT_TRUE(engine::Renderers::Current()->Capture(frame));
        return frame;
    }
    static Color At(const engine::PixelBuffer& frame, int x, int yFromBottom) {
        return testsupport::AtFromBottom(frame, x, yFromBottom);
    }

    testing_support::TestRuntime runtime;
    testsupport::TempDir pictures;
    SceneObject* canvasObject;
    engine::Canvas* canvas;
};

TEST_F(OffscreenFrame, ChildrenDrawOverParentsAndLaterSiblingsOverEarlierOnes) {
    auto* back = AddImage("back", canvasObject, 0, 0, 100, 200, kRed);
    AddImage("child", back->gameObject(), 10, 10, 40, 40, kGreen);
    AddImage("sibling", canvasObject, 30, 30, 40, 40, kBlue);
    // Were it active, this last sibling would cover the back image and turn the pixel at (50, 180)
    // green.
    auto* hidden = AddImage("hidden", canvasObject, 0, 150, 100, 50, kGreen);
    hidden->gameObject()->SetActive(false);

    const auto frame = Frame();
    ExpectColor(kRed, At(frame, 5, 5));
    ExpectColor(kGreen, At(frame, 15, 15));
    ExpectColor(kBlue, At(frame, 35, 35));  // over the child of an earlier sibling
    ExpectColor(kRed, At(frame, 50, 180));  // inactive objects draw nothing
    // Rows of the capture run top-down: the bottom-left image is at the end of the buffer.
    ExpectColor(kRed, frame.At(5, 5));
}

TEST_F(OffscreenFrame, MasksClipTheirChildrenAndNestedMasksIntersect) {
    auto* outer = AddMask("outer", canvasObject, 10, 10, 50, 50);
    AddImage("wide", outer, -10, -10, 100, 100, kRed);      // covers (0,0)–(100,100)
    auto* inner = AddMask("inner", outer, 30, 30, 50, 50);  // (40,40)–(90,90), clipped to (40,40)–(60,60)
    AddImage("wideToo", inner, -40, -40, 100, 100, kBlue);
    AddImage("outside", canvasObject, 0, 150, 100, 50, kGreen);

    const auto frame = Frame();
    ExpectColor(Color::Black(), At(frame, 5, 5));    // outside the outer mask
    ExpectColor(kRed, At(frame, 15, 15));            // inside the outer mask only
    ExpectColor(kBlue, At(frame, 50, 50));           // inside both masks
    ExpectColor(Color::Black(), At(frame, 70, 70));  // inside the inner mask, outside the outer
    // x = 65 lies past the outer mask's right edge at 60, although the wide image itself reaches
    // to 100.
    ExpectColor(Color::Black(), At(frame, 65, 30));
    ExpectColor(kGreen, At(frame, 50, 175));  // the clip ends with the mask's subtree
}

TEST_F(OffscreenFrame, SlicedSpriteKeepsCornersAndStretchesTheMiddle) {
    // 3×3 texture: red corners, green edges, blue centre; one-pixel borders.
    std::vector<uint8_t> px;
    // The layout reads the same from top and bottom, so the order of the texture's rows does not
    // affect the expected colours.
    const Color layout[9] = {kRed, kGreen, kRed, kGreen, kBlue, kGreen, kRed, kGreen, kRed};
    for (const Color& c : layout)
        for (float v : {c.r, c.g, c.b, c.a}) px.push_back(static_cast<uint8_t>(v * 255));
    auto texture = std::make_shared<engine::Texture>(3, 3, px, "slices");
    canvas->referenceResolution = {10, 20};  // 10 pixels a unit: a one-pixel border draws 10 wide
    // At ten pixels a unit the panel spans pixels 10 to 70 both ways. The two borders take 10
    // pixels each, which leaves 40 for the single blue texel.
    auto* image = AddImage("panel", canvasObject, 1, 1, 6, 6, Color::White());
    image->sprite = engine::Sprite::Create(texture, {}, {1, 1, 1, 1});
    image->type = Image::Type::Sliced;

    const auto frame = Frame();
    ExpectColor(kRed, At(frame, 13, 13));    // bottom-left corner (10..20)
    ExpectColor(kRed, At(frame, 66, 66));    // top-right corner (60..70)
    ExpectColor(kGreen, At(frame, 40, 14));  // bottom edge, stretched
    ExpectColor(kGreen, At(frame, 14, 40));  // left edge
    ExpectColor(kBlue, At(frame, 40, 40));   // centre
    ExpectColor(Color::Black(), At(frame, 75, 75));
}

TEST_F(OffscreenFrame, PreserveAspectCentresTheSpriteAndNoSpriteFillsWithColour) {
    // Two texels of four bytes, all 255: opaque white and twice as wide as high.
    auto texture = std::make_shared<engine::Texture>(2, 1, std::vector<uint8_t>(8, 255), "wide");
    auto* image = AddImage("picture", canvasObject, 0, 0, 100, 100, kGreen);
    image->sprite = engine::Sprite::Create(texture);
    // Width 100 at a ratio of 2:1 gives height 50, centred in 100: rows 25 to 75. The pixels at 10
    // and 90 are therefore left black.
    image->preserveAspect = true;  // a 100×50 band in the middle
    auto* translucent = AddImage("veil", canvasObject, 0, 100, 100, 100, Color{1, 0, 0, 0.5f});
    // The tint multiplies the image's colour, so white leaves the half-transparent red as it is.
    translucent->tint = Color{1, 1, 1, 1};

    const auto frame = Frame();
    ExpectColor(Color::Black(), At(frame, 50, 10));
    ExpectColor(kGreen, At(frame, 50, 50));  // the white sprite times the green colour
    ExpectColor(Color::Black(), At(frame, 50, 90));
    ExpectColor(Color{0.5f, 0, 0, 1}, At(frame, 50, 150));  // half-transparent fill over black
}

TEST_F(OffscreenFrame, CameraBackgroundClearsAndScreenshotIsATopDownPng) {
    auto* cameraObject = SceneObject::Create("UICamera");
    cameraObject->AddComponent<engine::Camera>()->backgroundColor = kBlue;
    canvas->renderMode = engine::Canvas::RenderMode::Camera;
    AddImage("bottom", canvasObject, 0, 0, 100, 20, kRed);
    // The returned buffer is not needed; the call is here to draw the frame that the screenshot
    // then saves.
    Frame();

    testsupport::TempDir dir;
    const auto file = dir / "shots" / "frame.png";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(engine::Renderers::Current()->SaveScreenshot(file));
    std::string error;
    auto png = engine::Texture::LoadPng(file, error);
    ASSERT_TRUE(png) << error;
    EXPECT_EQ(100, png->width());
    EXPECT_EQ(200, png->height());
    const auto& p = png->pixels();
    EXPECT_EQ(255, p[2]);  // top-left pixel: the blue background
    // Row 199 is the last of 200, with 100 pixels a row and four bytes a pixel, so the offset is
    // 79600.
    const size_t bottomLeft = static_cast<size_t>(199 * 100) * 4;
    EXPECT_EQ(255, p[bottomLeft]);  // bottom rows: the red band
}

TEST_F(OffscreenFrame, KeptCopiesOfDestroyedTexturesAreDropped) {
    auto* image = AddImage("picture", canvasObject, 0, 0, 10, 10, Color::White());
    // The texture is handed straight to the sprite and no local pointer keeps it, so resetting the
    // sprite below lets it be destroyed.
    image->sprite =
        engine::Sprite::Create(std::make_shared<engine::Texture>(1, 1, std::vector<uint8_t>(4, 255)));
    auto* scaled = AddImage("scaled", canvasObject, 20, 0, 30, 10, Color::White());
    scaled->sprite =
        engine::Sprite::Create(std::make_shared<engine::Texture>(2, 2, std::vector<uint8_t>(16, 255)));
    Frame();
    EXPECT_EQ(2u, engine::Renderers::Current()->cacheStats().drawnEntries);  // the pixel and the copy
    EXPECT_EQ(1u, engine::Renderers::Current()->cacheStats().pages);
    image->sprite.reset();
    scaled->sprite.reset();
    // Copies of destroyed textures are dropped in the course of a frame, so one more has to run
    // before the count is read.
    Frame();
    EXPECT_EQ(0u, engine::Renderers::Current()->cacheStats().drawnEntries);
}

TEST_F(OffscreenFrame, ScaledAndTintedPicturesAreMadeOnceAtTheirDrawnSize) {
    auto texture = TwoColours();
    auto* whole = AddImage("whole", canvasObject, 0, 0, 40, 20, Color::White());
    whole->sprite = engine::Sprite::Create(texture);
    auto* tinted = AddImage("tinted", canvasObject, 0, 40, 20, 20, Color{1, 1, 1, 1});
    // Only the red left half is the source, so the red channel of the tint alone decides the
    // result: 1 times 0.5.
    tinted->sprite = engine::Sprite::Create(texture, {0, 0, 2, 2});
    tinted->tint = {0.5f, 1, 1, 1};
    auto frame = Frame();
    ExpectColor(kRed, At(frame, 5, 10));
    // Each texel covers 10×10 pixels here. Row 1 falls in the opaque lower texels; the
    // half-transparent one covers x 30 to 40 and y 10 to 20.
    ExpectColor(kBlue, At(frame, 30, 1));
    ExpectColor({0.5f, 0, 0, 1}, At(frame, 10, 50));
    const auto stats = engine::Renderers::Current()->cacheStats();
    EXPECT_EQ(2u, stats.drawnEntries);
    EXPECT_EQ(1u, stats.pages) << "the copies share one page";

    Frame();
    EXPECT_EQ(2u, engine::Renderers::Current()->cacheStats().drawnEntries)
        << "an unchanged frame makes nothing new";
    // Copies are kept per drawn size: the one at 40×20 is still held when the one at 60×20 is
    // added, which takes the count from 2 to 3.
    whole->gameObject()->rect().sizeDelta = {60, 20};
    frame = Frame();
    ExpectColor(kBlue, At(frame, 45, 1));
    EXPECT_EQ(3u, engine::Renderers::Current()->cacheStats().drawnEntries) << "a new size is made anew";
}

// A picture from a file is decoded when first drawn and kept once its drawn copy exists while the
// copied pictures fit their budget; past it the least recently copied is let go on the next frame
// that makes nothing new, and a new size
// decodes it again (kept from then on, it is drawn at changing sizes). Every size shows what the
// same pixels held in memory show.
TEST_F(OffscreenFrame, APictureLetGoPastTheBudgetIsDecodedAgainForALargerSize) {
    const auto pixels = TwoColours();
    auto deferred = DeferredTwoColours();
    ASSERT_TRUE(deferred);
    const size_t budget = engine::Texture::SetKeptPixelBudget(deferred->bytes());  // one picture
    auto* image = AddImage("picture", canvasObject, 0, 0, 40, 20, Color::White());
    auto drawnFrom = [&](const std::shared_ptr<engine::Texture>& texture) {
        image->sprite = engine::Sprite::Create(texture);
        return Frame().rgba;
    };

    const auto small = drawnFrom(deferred);
    EXPECT_TRUE(deferred->decoded());
    EXPECT_TRUE(deferred->holdsPixels()) << "within the budget, kept for its next size";
    EXPECT_EQ(small, drawnFrom(pixels));
    image->sprite = engine::Sprite::Create(deferred);
    auto later = DeferredTwoColours();
    auto* other = AddImage("other", canvasObject, 50, 0, 40, 20, Color::White());
    other->sprite = engine::Sprite::Create(later);
    Frame();
    EXPECT_TRUE(deferred->holdsPixels()) << "a frame that made copies leaves the letting go to a quiet one";
    for (int quiet = 0; quiet < 5; ++quiet) Frame();  // the first ones make spare pages
    EXPECT_FALSE(deferred->holdsPixels()) << "the least recently copied goes past the budget";
    EXPECT_TRUE(later->holdsPixels());
    other->gameObject()->SetActive(false);

    image->gameObject()->rect().sizeDelta = {80, 40};
    const auto large = drawnFrom(deferred);
    EXPECT_TRUE(deferred->holdsPixels()) << "decoded again for the new size and kept";
    EXPECT_EQ(large, drawnFrom(pixels));
    image->gameObject()->rect().sizeDelta = {60, 30};
    EXPECT_EQ(drawnFrom(deferred), drawnFrom(pixels));
    EXPECT_TRUE(deferred->holdsPixels());
    EXPECT_EQ(pixels->pixels(), deferred->pixels());
    engine::Texture::SetKeptPixelBudget(budget);
}

// Panels wait off the screen until they slide in: their pictures are not decoded with the
// frame's others, but on a frame that decodes nothing they go to the background decoders, so
// that they are ready when they come into view; what the frame shows is the same either way.
TEST_F(OffscreenFrame, PicturesOffTheScreenAreDecodedAheadOnAFrameThatDecodesNothing) {
    auto picture = [&](const char* name, float x, Color color) {
        auto texture = DeferredTwoColours();
        auto* image = AddImage(name, canvasObject, x, 0, 40, 20, color);
        image->sprite = engine::Sprite::Create(texture);
        return std::pair{image, texture};
    };
    auto [shown, shownTexture] = picture("shown", 0, Color::White());
    auto [waiting, waitingTexture] = picture("waiting", 100, Color::White());  // just right of the screen
    auto [faded, fadedTexture] = picture("faded", 50, Color{1, 1, 1, 0});
    Frame();
    EXPECT_TRUE(shownTexture->decoded());
    EXPECT_FALSE(waitingTexture->decoded()) << "the frame waits for what it shows only";
    EXPECT_FALSE(fadedTexture->decoded());

    Frame();  // decodes nothing itself
    for (int i = 0; i < 500 && !engine::Texture::AheadIdle(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(waitingTexture->decoded()) << "decoded ahead";
    EXPECT_TRUE(fadedTexture->decoded());
    EXPECT_EQ(2 * waitingTexture->bytes(), engine::Texture::AheadBytes());

    waiting->gameObject()->rect().anchoredPosition = {60, 40};
    faded->color = Color::White();
    const auto frame = Frame();
    ExpectColor(kRed, At(frame, 65, 50));
    ExpectColor(kBlue, At(frame, 90, 41));
    EXPECT_EQ(0u, engine::Texture::AheadBytes()) << "drawn now";
}

TEST_F(OffscreenFrame, ACutRegionAtItsOwnSizeKeepsItsHalfTransparentPixels) {
    AddImage("ground", canvasObject, 0, 100, 10, 10, kGreen);
    auto* cut = AddImage("cut", canvasObject, 0, 100, 2, 2, Color::White());
    // The region is the blue right half, drawn at one texel a pixel. Its half-transparent texel is
    // the top-right one and so lands at (1, 101).
    cut->sprite = engine::Sprite::Create(TwoColours(), {2, 0, 2, 2});
    const auto frame = Frame();
    ExpectColor({0, 0.5f, 0.5f, 1}, At(frame, 1, 101));  // half blue over green
    ExpectColor(kBlue, At(frame, 0, 101));
}

TEST_F(OffscreenFrame, PicturesOutsideTheClipArePreparedNever) {
    auto* mask = AddMask("mask", canvasObject, 0, 0, 50, 50);
    // The image starts at 60 and the mask ends at 50, so no part of it can show. A count of zero
    // means that no scaled copy was made for it.
    auto* outside = AddImage("outside", mask, 60, 60, 30, 30, Color::White());
    outside->sprite = engine::Sprite::Create(TwoColours());
    Frame();
    EXPECT_EQ(0u, engine::Renderers::Current()->cacheStats().drawnEntries);
}

// While a frame's pictures decode, its text runs are rendered: those it then draws, and none that
// it does not (a label under a clip of no pixels, a faded one).
TEST_F(OffscreenFrame, TextsRenderedWhilePicturesDecodeAreTheOnesDrawn) {
    auto* picture = AddImage("picture", canvasObject, 0, 0, 40, 20, Color::White());
    picture->sprite = engine::Sprite::Create(DeferredTwoColours());
    auto label = [&](const char* name, SceneObject* parent, Color color) {
        auto* object = AddImage(name, parent, 0, 100, 100, 60, Color::Clear())->gameObject();
        auto* text = object->AddComponent<engine::Label>();
        text->text = "货架";
        text->fontSize = 40;
        text->color = color;
        return text;
    };
    label("shown", canvasObject, Color::White());
    label("faded", canvasObject, Color{1, 0, 0, 0});
    label("clipped", AddMask("none", canvasObject, 0, 0, 0.2f, 50), Color{0, 1, 0, 1});
    const auto frame = Frame();
    EXPECT_TRUE(picture->sprite->texture->decoded());
    EXPECT_EQ(1u, engine::Renderers::Current()->cacheStats().textEntries);
    int lit = 0;
    for (int y = 100; y < 160; ++y)
        for (int x = 0; x < 100; ++x) lit += At(frame, x, y).r > 0.5f ? 1 : 0;
    EXPECT_GT(lit, 100) << "the shown label is drawn";
}

TEST(NullRendering, DrawsOnlyActiveEnabledGraphicsEachFrame) {
    testing_support::TestRuntime runtime;
    auto owned = std::make_unique<engine::NullRenderer>(Vector2{1080, 1920});
    // The raw pointer is taken before ownership moves to Renderers, because the counters are read
    // through it afterwards.
    auto* renderer = owned.get();
    engine::Renderers::Use(std::move(owned));
    auto* root = SceneObject::Create("Canvas");
    root->AddComponent<engine::Canvas>();
    SceneObject::Create("a", root)->AddComponent<Image>();
    SceneObject::Create("b", root)->AddComponent<Image>()->SetEnabled(false);
    auto* off = SceneObject::Create("c", root);
    off->AddComponent<Image>();
    off->SetActive(false);
    SceneObject::Create("d", root)->AddComponent<Image>()->color = Color::Clear();

    runtime.Step(2);
    EXPECT_EQ(2, renderer->frames);
    // Only "a" draws: "b" has its component disabled, "c" is an inactive object and "d" is fully
    // transparent. One draw in each of two frames makes 2.
    EXPECT_EQ(2, renderer->drawCalls);
}

class SpriteLoading : public testsupport::IsolatedDataTest {};

TEST_F(SpriteLoading, LoadsPngsFromTheDataFolderOnceAndNamesTheMissingOnes) {
    engine::Renderers::UseOffscreen(4, 2);
    auto* renderer = engine::Renderers::Current();
    // A frame that is only cleared to red and then saved serves as the 4×2 test picture.
    renderer->BeginFrame(kRed);
    std::filesystem::create_directories(dataRoot / "UI");
    ASSERT_TRUE(renderer->SaveScreenshot(dataRoot / "UI" / "dot.png"));
    engine::Sprite::ClearCache();

    auto sprite = engine::Sprite::Load("UI/dot");
    ASSERT_TRUE(sprite);
    EXPECT_EQ("dot", sprite->name);
    EXPECT_EQ((engine::Rect{0, 0, 4, 2}), sprite->rect);
    EXPECT_EQ(255, sprite->texture->pixels()[0]);
    // Comparing the pointers shows that the second load hands back the same sprite object.
    EXPECT_EQ(sprite, engine::Sprite::Load("UI/dot"));

    // Starts after the successful loads, so the single error counted belongs to the missing
    // picture.
    testsupport::LogCapture log;
    EXPECT_FALSE(engine::Sprite::Load("UI/missing"));
    ASSERT_EQ(1u, log.Count(engine::LogLevel::Error));
    EXPECT_NE(std::string::npos, log.Lines()[0].text.find("missing.png"));

    // The asset layer swaps the lookup.
    engine::Sprite::SetLoader([&](std::string_view path) {
        return path == "atlas:tile" ? engine::Sprite::Create(sprite->texture, {1, 0, 1, 1}, {}, "tile")
                                    : nullptr;
    });
    EXPECT_EQ("tile", engine::Sprite::Load("atlas:tile")->name);
    // The custom loader replaces the lookup entirely: a path it does not know gives null, even
    // though this sprite was loaded before.
    EXPECT_FALSE(engine::Sprite::Load("UI/dot"));
    engine::Sprite::SetLoader(nullptr);
    engine::Renderers::Reset();
}

struct LetterboxCase {
    Vector2 output;
    engine::Rect area;
};

TEST(Letterbox, PortraitAreaIsCentredInTheOutput) {
    // The area is the largest 9:16 rectangle that fits, in whole pixels. A height of 1080 gives a
    // width of 607.5, rounded to 608, and (1920 - 608) / 2 = 656. For 1000×1000 the width is
    // 562.5, rounded to 563; the 437 pixels left over halve to 218.5, and the offset drops the
    // fraction.
    const LetterboxCase cases[] = {
        {{1080, 1920}, {0, 0, 1080, 1920}},
        {{1920, 1080}, {656, 0, 608, 1080}},  // landscape: bars left and right
        {{1000, 1000}, {218, 0, 563, 1000}},
        {{540, 1200}, {0, 120, 540, 960}},  // taller than 9:16: bars above and below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output.x);
        EXPECT_EQ(c.area, engine::Letterbox(c.output));
    }
}

}  // namespace
