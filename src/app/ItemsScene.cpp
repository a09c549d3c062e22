#include "app/ItemsScene.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "app/SkinsScene.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/TemplateScene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRect.h"
#include "progress/ItemManager.h"

namespace {

constexpr std::array<const char*, 7> kChapterNames = {"箱包", "衣帽", "盆栽", "杯具", "水果", "甜点", "数码"};

// The shelf layout, in canvas units. A chapter's shelf holds its eleven pictures in two rows of
// eleven columns: the five single cells (three above, two below), the two tall ones, the two wide
// ones stacked, the two big ones.
constexpr float kHeaderWidth = 78;
constexpr float kPadding = 8;
constexpr float kColumnPitch = 88;
constexpr float kGap = 6;
constexpr float kCell = kColumnPitch - kGap;
constexpr float kIdHeight = 28;
constexpr float kRowPitch = kCell + kIdHeight;
constexpr float kShelfHeight = 2 * kPadding + 2 * kRowPitch;
constexpr float kShelfWidth = kHeaderWidth + 11 * kColumnPitch + kPadding;
constexpr float kShelfGap = 14;
// How much of its tile the picture covers, as on the board's tiles.
constexpr float kPictureShare = 0.86f;

// An opaque colour from 0xRRGGBB.
constexpr engine::Color Rgb(unsigned value) {
    return {static_cast<float>((value >> 16) & 0xFF) / 255.0f,
            static_cast<float>((value >> 8) & 0xFF) / 255.0f, static_cast<float>(value & 0xFF) / 255.0f, 1};
}

constexpr engine::Color kWood = Rgb(0xA8743F);
constexpr engine::Color kBackWall = Rgb(0xFBEFD9);
constexpr engine::Color kSignText = Rgb(0xFFF4DD);

// A child placed by its top-left corner, measured from the parent's top-left corner downwards.
engine::SceneObject* PlaceChild(const std::string& name, engine::SceneObject* parent, float x, float y,
                                float width, float height) {
    engine::SceneObject* object = engine::SceneObject::Create(name, parent);
    engine::UIRect& rect = object->rect();
    rect.anchorMin = {0, 1};
    rect.anchorMax = {0, 1};
    rect.pivot = {0, 1};
    rect.anchoredPosition = {x, -y};
    rect.sizeDelta = {width, height};
    return object;
}

engine::Image* AddImage(engine::SceneObject* object, engine::Color color) {
    auto* image = object->AddComponent<engine::Image>();
    image->color = color;
    image->raycastTarget = false;
    return image;
}

engine::Label* AddLabel(engine::SceneObject* object, std::string text, int fontSize, engine::Color color) {
    auto* label = object->AddComponent<engine::Label>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->raycastTarget = false;
    return label;
}

struct Slot {
    const char* code;  // the picture's size code
    int number;
    int column;
    int row;
};

// Where each picture of a chapter stands on its shelf.
constexpr std::array<Slot, 11> kSlots = {{{"11", 1, 0, 0},
                                          {"11", 2, 1, 0},
                                          {"11", 3, 2, 0},
                                          {"11", 4, 0, 1},
                                          {"11", 5, 1, 1},
                                          {"12", 1, 3, 0},
                                          {"12", 2, 4, 0},
                                          {"21", 1, 5, 0},
                                          {"21", 2, 5, 1},
                                          {"22", 1, 7, 0},
                                          {"22", 2, 9, 0}}};

// Cells wide and high for a size code: "12" is one wide and two tall.
engine::Vector2 CellsOf(const std::string& code) {
    return {static_cast<float>(code[0] - '0'), static_cast<float>(code[1] - '0')};
}

// Builds the shelves of every chapter under the shelf area when the scene starts.
class ItemsSceneController : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> shelves;

    void Start() override {
        if (!shelves) return;
        float top = 0;
        for (int chapter = 1; chapter <= static_cast<int>(kChapterNames.size()); ++chapter) {
            BuildShelf(chapter, top);
            top += kShelfHeight + kShelfGap;
        }
    }

  private:
    void BuildShelf(int chapter, float top) {
        const float width = kShelfWidth;
        engine::SceneObject* shelf =
            PlaceChild("Chapter" + std::to_string(chapter), shelves.get(), 0, top, width, kShelfHeight);
        AddImage(shelf, kWood);

        engine::SceneObject* sign = PlaceChild("Header", shelf, 0, 0, kHeaderWidth, kShelfHeight);
        AddLabel(sign, std::to_string(chapter) + "\n" + kChapterNames[chapter - 1], 40, kSignText)->bold =
            true;

        const float wallWidth = width - kHeaderWidth - kPadding;
        engine::SceneObject* wall =
            PlaceChild("Wall", shelf, kHeaderWidth, kPadding, wallWidth, kShelfHeight - 2 * kPadding);
        AddImage(wall, kBackWall);
        // A plank under each row of pictures, where their ids are written.
        for (int row = 0; row < 2; ++row) {
            engine::SceneObject* plank = PlaceChild("Plank" + std::to_string(row + 1), wall, 0,
                                                    row * kRowPitch + kCell, wallWidth, kIdHeight);
            AddImage(plank, kWood);
        }
        for (const Slot& slot : kSlots) BuildPicture(wall, chapter, slot);
    }

    // A picture on its tile, centred in the columns and rows it stands in, its id on the plank below.
    void BuildPicture(engine::SceneObject* wall, int chapter, const Slot& slot) {
        const std::string id = std::to_string(chapter) + "-" + slot.code + "-" + std::to_string(slot.number);
        const engine::Vector2 cells = CellsOf(slot.code);
        const float slotX = kGap / 2 + static_cast<float>(slot.column) * kColumnPitch;
        const float slotY = static_cast<float>(slot.row) * kRowPitch;
        const float slotWidth = cells.x * kColumnPitch - kGap;
        const float slotHeight = (cells.y - 1) * kRowPitch + kCell;
        // Its tile's own shape, as large as the slot allows.
        const float cell = std::min(slotWidth / cells.x, slotHeight / cells.y);
        const float tileWidth = cell * cells.x;
        const float tileHeight = cell * cells.y;

        engine::SceneObject* holder = PlaceChild(id, wall, slotX, slotY, slotWidth, slotHeight + kIdHeight);
        engine::SceneObject* tile = PlaceChild("Tile", holder, (slotWidth - tileWidth) / 2,
                                               (slotHeight - tileHeight) / 2, tileWidth, tileHeight);
        engine::Image* face = AddImage(tile, engine::Color::White());
        // Skin 1's tile of the same size: the size code "12" is the tile "1x2".
        face->sprite = LoadSkinPicture(1, std::string{slot.code[0], 'x', slot.code[1]});
        if (!face->sprite) face->color = Rgb(0xF7E6C8);

        engine::SceneObject* picture = PlaceChild("Picture", tile, tileWidth * (1 - kPictureShare) / 2,
                                                  tileHeight * (1 - kPictureShare) / 2,
                                                  tileWidth * kPictureShare, tileHeight * kPictureShare);
        engine::Image* image = AddImage(picture, engine::Color::White());
        image->preserveAspect = true;
        image->sprite = ItemManager::Instance()->GetItemImage(id);

        engine::SceneObject* caption =
            PlaceChild("Id", holder, -kGap / 2, slotHeight, slotWidth + kGap, kIdHeight);
        AddLabel(caption, id, 20, kSignText)->wrap = false;
    }
};

}  // namespace

void RegisterItemsSceneComponents() {
    RegisterItemManager();
    engine::ComponentRegistry::Register<ItemsSceneController>(
        "ItemsSceneController", engine::Field("shelves", &ItemsSceneController::shelves));
}

engine::SceneBuilder ItemsSceneBuilder() {
    return [build = engine::TemplateScene("Scenes/items")] {
        RegisterItemsSceneComponents();
        build();
    };
}
