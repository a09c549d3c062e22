#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The shop's fixed rules: eight skins, 1 to 3 unlocked by an advert, 4 to 8 bought with gold.
namespace shop_rules {

inline constexpr std::int32_t SKIN_COUNT = 8;
inline constexpr std::int32_t FIRST_GOLD_SKIN = 4;
inline constexpr std::int32_t GOLD_FOR_ADVERT = 500;
// Gold price of skins 1 to 8; the advert skins cost nothing.
inline constexpr std::array<std::int32_t, SKIN_COUNT> SKIN_PRICES = {0, 0, 0, 1000, 2000, 3000, 4000, 5000};

inline bool IsSkin(std::int32_t skinId) {
    return skinId >= 1 && skinId <= SKIN_COUNT;
}
inline bool IsAdvertSkin(std::int32_t skinId) {
    return skinId >= 1 && skinId < FIRST_GOLD_SKIN;
}
inline std::int32_t PriceOf(std::int32_t skinId) {
    return IsSkin(skinId) ? SKIN_PRICES[skinId - 1] : 0;
}

// The skin a button name "Item{n}Cost" buys (n in 1..8 in decimal), or none.
std::optional<std::int32_t> SkinOfButton(std::string_view name);

// A skin's button can be pressed unless it is a gold skin not owned that costs more than the
// gold there is.
bool SkinButtonInteractable(std::int32_t skinId, bool owned, std::int32_t totalGold);

// The value of the preference "OwnedSkins": the ids in decimal joined with ",".
std::string JoinSkinIds(const std::vector<std::int32_t>& ids);

}  // namespace shop_rules
