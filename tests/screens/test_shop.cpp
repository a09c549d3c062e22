/*
 * Checks buying, unlocking and using skins, both with gold and by watching adverts. A test sets
 * gold or ownership through Levels(), opens the shop and presses buttons by name. It then compares
 * the stored data, the labels and the skin change events. Adverts are simulated: pressing an
 * advert button leaves a pending reward, which the test either grants with EarnReward or drops.
 */
#include <gtest/gtest.h>

#include "core/EventCenter.h"
#include "engine/io/Prefs.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/controls/Button.h"
#include "screens/MenuTestSupport.h"
#include "screens/ShopPanel.h"

namespace {

class ShopTest : public menus_test::MenuTest {
  protected:
    void SetUp() override {
        // The base fixture goes first, so that the listener joins the EventCenter that the shop
        // will use.
        MenuTest::SetUp();
        skinEvents = EventCenter::Instance()->AddEventListener<std::int32_t>(
            E_EventType::E_SkinChanged, [this](std::int32_t skin) { skinsChanged.push_back(skin); });
    }
    ShopPanel& Shop() { return Show<ShopPanel>(E_UILayer::Top); }
    // Skin ids start at 1 and the panel's lists at 0.
    bool Interactable(ShopPanel& shop, int skin) { return shop.itemCostBtns[skin - 1]->IsInteractable(); }
    engine::Label& State(ShopPanel& shop, int skin) { return *shop.itemOwnStateTxts[skin - 1]; }

    ListenerKey skinEvents;
    std::vector<std::int32_t> skinsChanged;
};

TEST_F(ShopTest, ANewPlayerOwnsSkinOneInUseAndSeesThePrices) {
    ShopPanel& shop = Shop();
    EXPECT_EQ(shop.totalGoldNum->text, "0");
    EXPECT_TRUE(State(shop, 1).gameObject()->activeSelf());
    EXPECT_EQ(State(shop, 1).text, "使用中");
    EXPECT_FALSE(shop.itemBuyObjs[0]->activeSelf());
    EXPECT_TRUE(shop.itemBuyObjs[1]->activeSelf());
    EXPECT_EQ(shop.itemGoldTxts[4]->text, "2000");
    EXPECT_TRUE(Interactable(shop, 2));   // advert skins need no gold
    EXPECT_FALSE(Interactable(shop, 4));  // 1000 gold
}

TEST_F(ShopTest, BuyingSkinFiveWithExactlyItsPriceSpendsAllAndPutsItInUse) {
    Levels().AddGold(1999);
    ShopPanel& shop = Shop();
    EXPECT_FALSE(Interactable(shop, 5));
    // ClickBtn reaches the handler although the button is disabled, so this covers the handler's
    // own check of the gold.
    shop.ClickBtn("Item5Cost");
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "金币不足，无法购买皮肤5，需要2000金币，当前金币：1999"));
    EXPECT_FALSE(Levels().HasSkin(5));

    Levels().AddGold(1);
    // Gold was added behind the shop's back; showing it again brings the buttons up to date.
    shop.ShowMe();
    EXPECT_TRUE(Interactable(shop, 5));
    shop.ClickBtn("Item5Cost");
    EXPECT_EQ(Levels().TotalGold(), 0);
    EXPECT_EQ(shop.totalGoldNum->text, "0");
    EXPECT_TRUE(Levels().HasSkin(5));
    EXPECT_EQ(Levels().GetCurrentSkinId(), 5);
    EXPECT_EQ(State(shop, 5).text, "使用中");
    EXPECT_EQ(State(shop, 5).color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(State(shop, 1).text, "待使用");
    EXPECT_EQ(State(shop, 1).color, (engine::Color{0, 0, 0, 1}));
    // A single event: the refused attempt announced nothing, and the purchase announced the skin
    // once.
    EXPECT_EQ(skinsChanged, (std::vector<std::int32_t>{5}));
    EXPECT_NE(SavedPlayerData().find(R"("currentSkinId":5)"), std::string::npos);
    EXPECT_EQ(advertsShown, 0);
}

TEST_F(ShopTest, AnAdvertSkinUnlocksHalfASecondAfterTheRewardAndIsInUseAFrameLater) {
    ShopPanel& shop = Shop();
    shop.ClickBtn("Item2Cost");
    ASSERT_EQ(advertsShown, 1);
    EXPECT_FALSE(Levels().HasSkin(2));
    EarnReward();
    runtime.Step(29);  // 0.48 s
    EXPECT_FALSE(Levels().HasSkin(2));
    // 31 frames are about 0.52 s, just past the half second that 29 frames had not reached.
    runtime.Step(2);
    EXPECT_TRUE(Levels().HasSkin(2));
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "[ShopPanel] 皮肤2已添加到拥有列表"));
    runtime.Step(2);
    EXPECT_EQ(Levels().GetCurrentSkinId(), 2);
    EXPECT_EQ(skinsChanged, (std::vector<std::int32_t>{2}));
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "[ShopPanel] 皮肤2切换完成"));
}

TEST_F(ShopTest, AnAdvertNotRewardedChangesNothing) {
    ShopPanel& shop = Shop();
    shop.ClickBtn("Item3Cost");
    pendingReward = nullptr;  // closed before the end
    // A full second is well beyond the half-second unlock delay, so a late unlock would be
    // noticed.
    runtime.Step(60);
    EXPECT_FALSE(Levels().HasSkin(3));
    EXPECT_TRUE(skinsChanged.empty());
}

TEST_F(ShopTest, PressingAnOwnedSkinUsesItForFree) {
    // Enough gold to pay the price of 1000 again, so that a mistaken second charge would show in
    // the total.
    Levels().AddGold(1200);
    Levels().AddOwnedSkin(4);
    ShopPanel& shop = Shop();
    shop.ClickBtn("Item4Cost");
    EXPECT_EQ(Levels().TotalGold(), 1200);
    EXPECT_EQ(Levels().GetCurrentSkinId(), 4);
    EXPECT_EQ(advertsShown, 0);
    EXPECT_EQ(skinsChanged, (std::vector<std::int32_t>{4}));
}

TEST_F(ShopTest, TheGoldAdvertPays500) {
    ShopPanel& shop = Shop();
    // Item0Cost is the gold advert and not a skin, which is why SkinOfButton gives no id for that
    // name.
    shop.ClickBtn("Item0Cost");
    EarnReward();
    // The gold arrives with the reward itself, with no frame in between, unlike an advert skin.
    EXPECT_EQ(Levels().TotalGold(), 500);
    EXPECT_EQ(shop.totalGoldNum->text, "500");
    EXPECT_TRUE(Interactable(shop, 4) == false);
}

TEST_F(ShopTest, ClosingTheShopStoresOwnedSkinsAndTheSkinInUse) {
    Levels().AddGold(3000);
    ShopPanel& shop = Shop();
    shop.ClickBtn("Item6Cost");
    shop.ClickBtn("CloseBtn");
    EXPECT_FALSE(shop.gameObject()->activeSelf());
    engine::Prefs::ResetForTests();  // read back from the file
    // Ids are joined by commas, with the starting skin ahead of the one just bought.
    EXPECT_EQ(engine::Prefs::GetString("OwnedSkins"), "1,6");
    EXPECT_EQ(engine::Prefs::GetInt("CurrentSkinId"), 6);
}

}  // namespace
