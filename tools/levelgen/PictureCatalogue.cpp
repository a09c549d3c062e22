/*
 * Loads the picture list into a table of ids by chapter and footprint, which Pictures then looks
 * up. Read checks each id with FootprintOf against the chapter it is listed under, and the first
 * one that does not fit rejects the whole file. FootprintOf compares with SizeCode's text, so
 * reading ids and naming sizes share one spelling. The footprint's enum value is the index into
 * the chapter's four lists, both when filling and when looking up.
 */
#include "levelgen/PictureCatalogue.h"

#include "engine/data/JsonText.h"
#include "engine/io/FileSystem.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

constexpr std::array<TileType, 4> FOOTPRINTS{TileType::Size_1x1, TileType::Size_1x2, TileType::Size_2x1,
                                             TileType::Size_2x2};

// The footprint an id names, when it is "{chapter}-{size code}-{number}" with a number from 1.
std::optional<TileType> FootprintOf(const std::string& id, std::int32_t chapter) {
    const std::string prefix = std::to_string(chapter) + "-";
    // The length test comes first: two size characters, a dash and at least one digit must follow
    // the prefix before the dash is looked at. For chapter 3, "3-12-7" has the prefix "3-", the
    // code "12" and the number "7".
    if (!id.starts_with(prefix) || id.size() < prefix.size() + 4 || id[prefix.size() + 2] != '-')
        return std::nullopt;
    const std::string number = id.substr(prefix.size() + 3);
    // A leading zero is refused, so "3-12-07" cannot stand beside "3-12-7" as a second spelling.
    if (number.empty() || number[0] == '0' || number.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const std::string code = id.substr(prefix.size(), 2);
    for (TileType type : FOOTPRINTS)
        if (SizeCode(type) == code) return type;
    return std::nullopt;
}

}  // namespace

std::string SizeCode(TileType type) {
    const std::string_view code = TileTypeCode(type);
    return code.empty() ? "11" : std::string(code);
}

std::optional<PictureCatalogue> PictureCatalogue::Read(const std::filesystem::path& file,
                                                       std::string& error) {
    std::string readError;
    const std::optional<std::string> text = engine::File::ReadAllText(file, readError);
    if (!text) {
        error = "cannot read " + file.string() + ": " + readError;
        return std::nullopt;
    }
    try {
        const nlohmann::json root = engine::ReadJson(*text);
        PictureCatalogue catalogue;
        for (const nlohmann::json& chapter : root.at("chapters")) {
            const auto number = chapter.at("chapter").get<std::int32_t>();
            // Creates the chapter's lists even when it has no pictures; a chapter listed twice
            // adds to the same lists.
            auto& byFootprint = catalogue.pictures_[number];
            for (const nlohmann::json& picture : chapter.at("pictures")) {
                const auto id = picture.at("id").get<std::string>();
                const std::optional<TileType> type = FootprintOf(id, number);
                if (!type)
                    throw std::runtime_error("picture id \"" + id + "\" is not a picture id of chapter " +
                                             std::to_string(number));
                byFootprint[static_cast<std::size_t>(*type)].push_back(id);
            }
        }
        return catalogue;
    } catch (const std::exception& e) {
        error = file.string() + ": " + e.what();
        return std::nullopt;
    }
}

const std::vector<std::string>& PictureCatalogue::Pictures(std::int32_t chapter, TileType type) const {
    // Static because the method returns a reference, which has to outlive the call.
    static const std::vector<std::string> none;
    const auto it = pictures_.find(chapter);
    if (it == pictures_.end()) return none;
    return it->second[static_cast<std::size_t>(type)];
}
