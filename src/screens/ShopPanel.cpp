#include "screens/ShopPanel.h"

#include <exception>
#include <vector>

#include "core/AudioConfig.h"
#include "core/EventCenter.h"
#include "core/Toast.h"
#include "core/UIMgr.h"
#include "engine/io/Prefs.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Label.h"
#include "engine/ui/controls/Button.h"
#include "progress/LevelManager.h"
#include "screens/ScreenHooks.h"

namespace {
constexpr engine::Color kInUse{1, 0, 0, 1};
constexpr engine::Color kWaiting{0, 0, 0, 1};
}  // namespace

void ShopPanel::Awake() {
    BasePanel::Awake();
    closeBtn = GetControl<engine::Button>("CloseBtn");
    totalGoldNum = GetControl<engine::Label>("TotalGoldNum");
    InitializeSkinStates();
    InitializeGoldDisplay();
    // A skin's button cannot be pressed while it costs more than the player has; pressed anyway,
    // it says why.
    for (std::int32_t skin = shop_rules::FIRST_GOLD_SKIN; skin <= SKINS; ++skin)
        if (engine::Button* button = itemCostBtns[skin - 1].get())
            button->onClickWhileDisabled.AddListener([self = engine::Ref<ShopPanel>(this), skin] {
                if (self) self->HandleSkinPurchase(skin);
            });
}

void ShopPanel::InitializeSkinStates() {
    if (const LevelManager* levels = LevelManager::Instance()) {
        currentUsingSkinId = levels->GetCurrentSkinId();
        const auto owned = levels->GetOwnedSkinIds();
        ownedSkins = {owned.begin(), owned.end()};
    } else {
        currentUsingSkinId = 1;
        ownedSkins = {1};
    }
    UpdateAllSkinStates();
}

void ShopPanel::InitializeGoldDisplay() {
    for (std::int32_t skin = shop_rules::FIRST_GOLD_SKIN; skin <= SKINS; ++skin) {
        const std::int32_t price = skinPrices[skin - 1];
        if (engine::Label* label = itemGoldTxts[skin - 1].get()) label->text = std::to_string(price);
        engine::Log::Info("设置皮肤{0}的价格显示：{1}", skin, price);
    }
    UpdateGoldDisplay();
}

void ShopPanel::UpdateGoldDisplay() {
    if (totalGoldNum) {
        const LevelManager* levels = LevelManager::Instance();
        totalGoldNum->text = std::to_string(levels ? levels->TotalGold() : 0);
    }
    UpdateAllSkinStates();
}

void ShopPanel::UpdateAllSkinStates() {
    for (std::int32_t skin = 1; skin <= SKINS; ++skin) UpdateSingleSkinState(skin);
}

void ShopPanel::UpdateSingleSkinState(std::int32_t skinId) {
    if (!shop_rules::IsSkin(skinId)) return;
    const LevelManager* levels = LevelManager::Instance();
    const bool owned = levels ? levels->HasSkin(skinId) : ownedSkins.contains(skinId);
    const bool inUse = skinId == (levels ? levels->GetCurrentSkinId() : currentUsingSkinId);
    const size_t slot = static_cast<size_t>(skinId - 1);
    if (engine::SceneObject* buy = itemBuyObjs[slot].get()) buy->SetActive(!owned);
    if (engine::Label* state = itemOwnStateTxts[slot].get()) {
        state->gameObject()->SetActive(owned);
        state->text = inUse ? "使用中" : "待使用";
        state->color = inUse ? kInUse : kWaiting;
    }
    if (engine::Button* button = itemCostBtns[slot].get())
        button->SetInteractable(
            shop_rules::SkinButtonInteractable(skinId, owned, levels ? levels->TotalGold() : 0));
}

void ShopPanel::ShowMe() {
    UpdateGoldDisplay();
    UpdateAllSkinStates();
}

void ShopPanel::HideMe() {
    SaveSkinStates();
}

void ShopPanel::SaveSkinStates() {
    engine::Prefs::SetString("OwnedSkins", shop_rules::JoinSkinIds({ownedSkins.begin(), ownedSkins.end()}));
    engine::Prefs::SetInt("CurrentSkinId", currentUsingSkinId);
    engine::Prefs::Save();
}

void ShopPanel::ClickBtn(const std::string& btnName) {
    if (btnName == "CloseBtn") {
        AudioConfig::PlayButtonClick();
        UIMgr::Instance()->HidePanel<ShopPanel>();
        return;
    }
    if (btnName == "Item0Cost") {
        PlayAdForGold();
        return;
    }
    if (const auto skin = shop_rules::SkinOfButton(btnName)) HandleSkinPurchase(*skin);
}

void ShopPanel::PlayAdForGold() {
    ScreenHooks::ShowRewardedAd([self = engine::Ref<ShopPanel>(this)] {
        if (LevelManager* levels = LevelManager::Instance()) levels->AddGold(shop_rules::GOLD_FOR_ADVERT);
        if (self) self->UpdateGoldDisplay();
    });
}

void ShopPanel::HandleSkinPurchaseOrUse(std::int32_t skinId) {
    if (shop_rules::IsSkin(skinId)) HandleSkinPurchase(skinId);
}

void ShopPanel::HandleSkinPurchase(std::int32_t skinId) {
    LevelManager* levels = LevelManager::Instance();
    if (!levels || !shop_rules::IsSkin(skinId)) return;
    if (levels->HasSkin(skinId)) {
        UseSkin(skinId);
        return;
    }
    if (shop_rules::IsAdvertSkin(skinId)) {
        ScreenHooks::ShowRewardedAd([self = engine::Ref<ShopPanel>(this), skinId] {
            if (self) self->StartRoutine(self->DelayedSkinUnlock(skinId));
        });
        return;
    }
    const std::int32_t price = skinPrices[skinId - 1];
    if (levels->TotalGold() < price) {
        engine::Log::Warning("金币不足，无法购买皮肤{0}，需要{1}金币，当前金币：{2}", skinId, price,
                             levels->TotalGold());
        Toast::Show("金币不足");
        return;
    }
    levels->AddGold(-price);
    levels->AddOwnedSkin(skinId);
    ownedSkins.insert(skinId);
    UpdateGoldDisplay();
    UpdateAllSkinStates();
    UseSkin(skinId);
}

engine::Routine ShopPanel::DelayedSkinUnlock(std::int32_t skinId) {
    co_await engine::Seconds(0.5);
    engine::Log::Info("[ShopPanel] 开始执行延迟皮肤解锁: {0}", skinId);
    LevelManager* levels = LevelManager::Instance();
    if (!levels) co_return;
    try {
        levels->AddOwnedSkin(skinId);
        ownedSkins.insert(skinId);
        engine::Log::Info("[ShopPanel] 皮肤{0}已添加到拥有列表", skinId);
        UpdateAllSkinStates();
        engine::Log::Info("[ShopPanel] 皮肤状态已更新");
    } catch (const std::exception& e) {
        engine::Log::Error("[ShopPanel] 添加皮肤或更新UI时发生异常: {0}", e.what());
        co_return;
    }
    co_await engine::NextFrame();
    try {
        UseSkin(skinId);
        engine::Log::Info("[ShopPanel] 皮肤{0}切换完成", skinId);
    } catch (const std::exception& e) {
        engine::Log::Error("[ShopPanel] 切换皮肤时发生异常: {0}", e.what());
    }
}

void ShopPanel::UseSkin(std::int32_t skinId) {
    currentUsingSkinId = skinId;
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->playerData.currentSkinId = skinId;
        levels->SavePlayerData();
    }
    UpdateAllSkinStates();
    EventCenter::Instance()->EventTrigger<std::int32_t>(E_EventType::E_SkinChanged, skinId);
}

namespace {
// A template field that lists one object per skin, in skin order, into one of the panel's slots.
template <class T>
engine::FieldDescriptor<ShopPanel> SkinSlots(const char* name,
                                             std::array<engine::Ref<T>, ShopPanel::SKINS> ShopPanel::*slots) {
    return engine::FieldFn<ShopPanel, std::vector<engine::Ref<T>>>(
        name, [slots](ShopPanel& shop, std::vector<engine::Ref<T>> listed) {
            for (size_t i = 0; i < listed.size() && i < ShopPanel::SKINS; ++i) (shop.*slots)[i] = listed[i];
        });
}
}  // namespace

void ShopPanel::RegisterComponentType() {
    engine::ComponentRegistry::Register<ShopPanel>(
        "ShopPanel", engine::Field("item0CostBtn", &ShopPanel::item0CostBtn),
        SkinSlots("itemCostBtns", &ShopPanel::itemCostBtns),
        SkinSlots("itemBuyObjs", &ShopPanel::itemBuyObjs),
        SkinSlots("itemOwnStateTxts", &ShopPanel::itemOwnStateTxts),
        SkinSlots("itemGoldTxts", &ShopPanel::itemGoldTxts));
}
