#include "app/SkinsScene.h"

#include <array>
#include <string>

#include "board/BoardComponents.h"
#include "board/LevelData.h"
#include "board/TileData.h"
#include "board/TileDragManager.h"
#include "board/TileMap.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateScene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"
#include "progress/ItemManager.h"

namespace {

struct SkinInfo {
    const char* name;
    const char* unlock;
};

constexpr std::array<SkinInfo, kSkinCount> kSkins = {{{"木纹", "广告"},
                                                      {"奶油", "广告"},
                                                      {"薄荷", "广告"},
                                                      {"樱花", "金币"},
                                                      {"星空", "金币"},
                                                      {"糖果", "金币"},
                                                      {"金箔", "金币"},
                                                      {"翡翠", "金币"}}};

// The sample board: 4 x 3 cells with one tile of each size, two single ones and two empty cells.
constexpr int kBoardWidth = 4;
constexpr int kBoardHeight = 3;
// The board picture's frame around the tiles, in board units, and its nine-slice border in pixels.
constexpr float kFrameMargin = 30;
constexpr float kBoardBorder = 45;
// The boards are drawn at this scale. With it every edge of the board's picture, its nine slices
// included, falls on a whole pixel of the 1080 x 1920 screen; fractional edges leave hairline
// seams between the slices.
constexpr float kBoardScale = 0.6f;

// Two columns of four cards below the title.
constexpr int kColumns = 2;
constexpr float kCardWidth = 540;
constexpr float kCardHeight = 430;
constexpr float kNameHeight = 56;

// A chapter's pictures for the skin's board, so that the eight boards do not all look alike.
LevelData SampleBoard(int skin) {
    const std::string chapter = std::to_string((skin - 1) % 7 + 1);
    const std::string number = skin > 7 ? "2" : "1";
    auto picture = [&](const char* code) { return chapter + "-" + code + "-" + number; };
    LevelData level;
    level.Width = kBoardWidth;
    level.Height = kBoardHeight;
    level.Tiles = {
        TileData(0, 1, TileType::Size_2x2, true, picture("22")),
        TileData(2, 1, TileType::Size_1x2, true, picture("12")),
        TileData(3, 2, TileType::Size_1x1, true, chapter + "-11-" + std::to_string(skin > 7 ? 3 : 1)),
        TileData(0, 0, TileType::Size_2x1, true, picture("21")),
        TileData(3, 0, TileType::Size_1x1, true, chapter + "-11-" + std::to_string(skin > 7 ? 4 : 2))};
    return level;
}

engine::SceneObject* CreateChild(const std::string& name, engine::SceneObject* parent, engine::Vector2 anchor,
                                 engine::Vector2 position, engine::Vector2 size) {
    engine::SceneObject* object = engine::SceneObject::Create(name, parent);
    engine::UIRect& rect = object->rect();
    rect.anchorMin = anchor;
    rect.anchorMax = anchor;
    rect.pivot = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return object;
}

// Lays out one sample board per skin when the scene starts, each drawn with that skin's board
// picture and tile sprites, its name below it.
class SkinsSceneController : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> boards;

    void Start() override {
        if (!boards) return;
        for (int skin = 1; skin <= kSkinCount; ++skin) BuildCard(skin);
    }

  private:
    void BuildCard(int skin) {
        const int column = (skin - 1) % kColumns;
        const int row = (skin - 1) / kColumns;
        engine::SceneObject* card =
            CreateChild("Skin" + std::to_string(skin), boards.get(), {0, 1},
                        {static_cast<float>(column) * kCardWidth, -static_cast<float>(row) * kCardHeight},
                        {kCardWidth, kCardHeight});

        TileMap* map = BuildBoard(card, skin);
        map->CreateMap(SampleBoard(skin));
        FitToCard(map);
        Dress(map, skin);

        const SkinInfo& info = kSkins[static_cast<std::size_t>(skin - 1)];
        engine::SceneObject* caption =
            CreateChild("Name", card, {0.5f, 0}, {0, 4}, {kCardWidth, kNameHeight});
        auto* label = caption->AddComponent<engine::Label>();
        label->text = "皮肤 " + std::to_string(skin) + " · " + info.name + "（" + info.unlock + "）";
        label->fontSize = 38;
        label->bold = true;
        label->color = {0x5D / 255.0f, 0x40 / 255.0f, 0x37 / 255.0f, 1};
        label->alignment = engine::TextAnchor::MiddleCenter;
        label->wrap = false;
        label->raycastTarget = false;
    }

    // The frame with the board picture, the masked area inside it and the board.
    static TileMap* BuildBoard(engine::SceneObject* card, int skin) {
        engine::SceneObject* frame = CreateChild("BoardFrame", card, {0.5f, 1}, {0, -8}, {});
        auto* frameImage = frame->AddComponent<engine::Image>();
        frameImage->raycastTarget = false;
        if (auto picture = LoadSkinPicture(skin, "board")) {
            frameImage->sprite = engine::Sprite::Create(
                picture->texture, picture->rect, {kBoardBorder, kBoardBorder, kBoardBorder, kBoardBorder},
                picture->name);
            frameImage->type = engine::Image::Type::Sliced;
        } else {
            frameImage->color = {0xB9 / 255.0f, 0x8A / 255.0f, 0x5C / 255.0f, 1};
        }
        engine::SceneObject* area = CreateChild("BoardArea", frame, {0.5f, 0.5f}, {0, 0}, {});
        area->AddComponent<engine::RectMask>();
        engine::SceneObject* board = CreateChild("Board", area, {0, 0}, {0, 0}, {});
        engine::SceneObject* container = CreateChild("TileMapContainer", board, {0, 0}, {0, 0}, {});

        auto* map = board->AddComponent<TileMap>();
        map->Tile1x1Prefab = engine::Template::Load("Board/Tile1x1");
        map->Tile1x2Prefab = engine::Template::Load("Board/Tile1x2");
        map->Tile2x1Prefab = engine::Template::Load("Board/Tile2x1");
        map->Tile2x2Prefab = engine::Template::Load("Board/Tile2x2");
        map->TileMapContainer = container;
        map->SetDragEnabled(false);
        return map;
    }

    // The area shows exactly the board's cells inside the frame; the whole is scaled to the card.
    static void FitToCard(TileMap* map) {
        const engine::Vector2 cell = map->GetScaledCellSize();
        const engine::Vector2 size{cell.x * static_cast<float>(map->Width()),
                                   cell.y * static_cast<float>(map->Height())};
        const engine::Vector2 frameSize = size + engine::Vector2{2 * kFrameMargin, 2 * kFrameMargin};
        engine::SceneObject* board = map->gameObject();
        engine::SceneObject* area = board->parent();
        engine::SceneObject* frame = area->parent();
        board->rect().sizeDelta = size;
        area->rect().sizeDelta = size;
        if (map->TileMapContainer) map->TileMapContainer->rect().sizeDelta = size;
        frame->rect().sizeDelta = frameSize;
        frame->rect().localScale = {kBoardScale, kBoardScale, 1};
    }

    static void Dress(TileMap* map, int skin) {
        if (!map) return;
        map->UpdateTileSprites(LoadSkinPicture(skin, "1x1"), LoadSkinPicture(skin, "1x2"),
                               LoadSkinPicture(skin, "2x1"), LoadSkinPicture(skin, "2x2"));
        if (map->dragManager) map->dragManager->RebuildCyclicMapWithNewSkin();
    }
};

}  // namespace

std::shared_ptr<const engine::Sprite> LoadSkinPicture(int skin, std::string_view part) {
    const std::string path = "Generated/Skins/skin" + std::to_string(skin) + "_" + std::string(part);
    if (!engine::File::Exists(engine::Paths::DataRoot() / (path + ".png"))) return nullptr;
    return engine::Sprite::LoadFromDataFolder(path);
}

void RegisterSkinsSceneComponents() {
    RegisterBoardComponents();
    RegisterItemManager();
    engine::ComponentRegistry::Register<SkinsSceneController>(
        "SkinsSceneController", engine::Field("boards", &SkinsSceneController::boards));
}

engine::SceneBuilder SkinsSceneBuilder() {
    return [build = engine::TemplateScene("Scenes/skins")] {
        RegisterSkinsSceneComponents();
        build();
    };
}
