#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "core/BasePanel.h"
#include "engine/routine/Routine.h"
#include "screens/ShopRules.h"

namespace engine {
class Button;
class Label;
class SceneObject;
}  // namespace engine

// The skin shop: eight tile skins with previews, prices and their state. Skins 1 to 3 are
// unlocked by a rewarded advert, 4 to 8 bought with gold; pressing an owned skin puts it in use,
// and a further button gives 500 gold for an advert.
class ShopPanel : public BasePanel {
  public:
    static constexpr std::int32_t SKINS = shop_rules::SKIN_COUNT;

    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::Label> totalGoldNum;
    // Set in the template; entry n - 1 belongs to skin n.
    engine::Ref<engine::Button> item0CostBtn;
    std::array<engine::Ref<engine::Button>, SKINS> itemCostBtns;
    std::array<engine::Ref<engine::SceneObject>, SKINS> itemBuyObjs;
    std::array<engine::Ref<engine::Label>, SKINS> itemOwnStateTxts;
    const std::array<std::int32_t, SKINS> skinPrices = shop_rules::SKIN_PRICES;
    std::array<engine::Ref<engine::Label>, SKINS> itemGoldTxts;
    std::int32_t currentUsingSkinId = 1;
    std::set<std::int32_t> ownedSkins;

    void Awake() override;
    void ShowMe() override;
    void HideMe() override;
    void ClickBtn(const std::string& btnName) override;

    void HandleSkinPurchase(std::int32_t skinId);
    void HandleSkinPurchaseOrUse(std::int32_t skinId);
    void UseSkin(std::int32_t skinId);
    void PlayAdForGold();
    void InitializeSkinStates();
    void InitializeGoldDisplay();
    void UpdateGoldDisplay();
    void UpdateAllSkinStates();
    void UpdateSingleSkinState(std::int32_t skinId);
    void SaveSkinStates();

    static void RegisterComponentType();

  private:
    engine::Routine DelayedSkinUnlock(std::int32_t skinId);
};
