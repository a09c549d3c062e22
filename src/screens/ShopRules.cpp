#include "screens/ShopRules.h"

#include <charconv>

namespace shop_rules {

std::optional<std::int32_t> SkinOfButton(std::string_view name) {
    constexpr std::string_view prefix = "Item";
    constexpr std::string_view suffix = "Cost";
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return std::nullopt;
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    std::int32_t skin = 0;
    const auto [end, error] = std::from_chars(middle.data(), middle.data() + middle.size(), skin);
    if (error != std::errc() || end != middle.data() + middle.size() || !IsSkin(skin)) return std::nullopt;
    return skin;
}

bool SkinButtonInteractable(std::int32_t skinId, bool owned, std::int32_t totalGold) {
    if (owned || IsAdvertSkin(skinId)) return true;
    return PriceOf(skinId) <= totalGold;
}

std::string JoinSkinIds(const std::vector<std::int32_t>& ids) {
    std::string joined;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) joined += ',';
        joined += std::to_string(ids[i]);
    }
    return joined;
}

}  // namespace shop_rules
