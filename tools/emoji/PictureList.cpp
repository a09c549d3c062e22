/*
 * Reads the JSON picture list into chapters, pictures and layers and refuses a list that breaks
 * its rules. A picture's footprint is not stored in the JSON but taken from the size code inside
 * its id. The same table of size codes yields the set of ids a chapter must have, which is
 * compared with the ids read. Each fault is thrown at once, so no partly filled list is returned.
 */
#include "emoji/PictureList.h"

#include <nlohmann/json.hpp>

#include <array>
#include <set>
#include <stdexcept>

#include "engine/data/JsonText.h"
#include "engine/io/FileSystem.h"

namespace emoji {

namespace {

// The code picks the footprint of a picture, and count says how many pictures of that code a
// chapter holds.
struct SizeCode {
    const char* code;
    int wide;
    int tall;
    int count;
};
// Tile-size code → footprint (one wide, two tall is "12") and pictures per chapter.
constexpr std::array<SizeCode, 4> kSizeCodes{
    {{"11", 1, 1, 5}, {"12", 1, 2, 2}, {"21", 2, 1, 2}, {"22", 2, 2, 2}}};

// Finds the part between the first two dashes: in "1-12-2" they are at 1 and 4, which gives "12".
// The chapter and the number are not looked at here; the comparison with the expected ids in
// LoadPictureList covers them. Without a dash, first + 1 wraps to 0 and the second search also
// finds nothing.
const SizeCode& FindSizeCode(const std::string& id) {
    const size_t first = id.find('-');
    const size_t second = id.find('-', first + 1);
    if (first == std::string::npos || second == std::string::npos)
        throw std::runtime_error("picture id '" + id + "' is not chapter-size-number");
    const std::string code = id.substr(first + 1, second - first - 1);
    for (const auto& size : kSizeCodes)
        if (code == size.code) return size;
    throw std::runtime_error("picture id '" + id + "' has an unknown size code");
}

Layer ParseLayer(const nlohmann::json& j, const std::filesystem::path& folder, const std::string& id) {
    Layer layer;
    if (j.contains("emoji")) layer.emoji = j.at("emoji").get<std::string>();
    // The folder is absolute, so the joined path is too. A path that is already absolute in the
    // JSON replaces the folder.
    if (j.contains("svg")) layer.svg = folder / j.at("svg").get<std::string>();
    // The two are equal when both are missing or both are given, so this one test refuses either
    // case.
    if (layer.emoji.empty() == layer.svg.empty())
        throw std::runtime_error(id + ": a layer needs either \"emoji\" or \"svg\"");
    // Left unset when the key is absent, which the composer reads as the picture's centre. A
    // default of 0 would mean the left edge.
    if (j.contains("x")) layer.x = j.at("x").get<double>();
    if (j.contains("y")) layer.y = j.at("y").get<double>();
    if (j.contains("size")) layer.size = j.at("size").get<double>();
    layer.w = j.value("w", 0.0);
    layer.h = j.value("h", 0.0);
    layer.rotate = j.value("rotate", 0.0);
    layer.flip = j.value("flip", false);
    layer.shadow = j.value("shadow", true);
    // A missing "w" or "h" has become 0 above, so it is caught here together with zero and
    // negative sizes.
    if (!layer.svg.empty() && (layer.w <= 0 || layer.h <= 0))
        throw std::runtime_error(id + ": an SVG layer needs \"w\" and \"h\"");
    // An absent size is fine, as the composer then picks its default; a given one must be above
    // zero because it becomes a scale.
    if (layer.size && *layer.size <= 0) throw std::runtime_error(id + ": a layer's size must be positive");
    return layer;
}

}  // namespace

PictureList LoadPictureList(const std::filesystem::path& file) {
    std::string error;
    const auto text = engine::File::ReadAllText(file, error);
    if (!text) throw std::runtime_error("cannot read " + file.string() + ": " + error);
    // Made absolute before taking the parent: a bare "list.json" has an empty parent path. It also
    // keeps the SVG paths valid if the working directory changes later.
    const std::filesystem::path folder = std::filesystem::absolute(file).parent_path();

    PictureList list;
    // Errors from the JSON code do not say which file was read, so they are caught below and
    // thrown again with its name in front.
    try {
        const nlohmann::json root = engine::ReadJson(*text);
        for (const auto& jc : root.at("chapters")) {
            Chapter chapter;
            chapter.number = jc.at("chapter").get<int>();
            chapter.name = jc.value("name", "");
            std::set<std::string> ids;
            for (const auto& jp : jc.at("pictures")) {
                Picture picture;
                picture.id = jp.at("id").get<std::string>();
                const SizeCode& size = FindSizeCode(picture.id);
                picture.cellsWide = size.wide;
                picture.cellsTall = size.tall;
                for (const auto& jl : jp.at("layers"))
                    picture.layers.push_back(ParseLayer(jl, folder, picture.id));
                // A missing "layers" key already throws in at(); this is for an array that is
                // there but empty.
                if (picture.layers.empty()) throw std::runtime_error(picture.id + " has no layers");
                // A duplicate has to be caught here, since it would vanish in the set and the
                // comparison below would not notice it.
                if (!ids.insert(picture.id).second) throw std::runtime_error(picture.id + " is listed twice");
                chapter.pictures.push_back(std::move(picture));
            }
            // Eleven ids for a chapter, 5 + 2 + 2 + 2: chapter 3 gets "3-11-1" to "3-22-2".
            std::set<std::string> expected;
            for (const auto& size : kSizeCodes)
                for (int n = 1; n <= size.count; ++n)
                    expected.insert(std::to_string(chapter.number) + "-" + size.code + "-" +
                                    std::to_string(n));
            // Comparing whole sets finds missing ids, surplus ones and ids that start with another
            // chapter's number. The message spells the ranges out, so a change to kSizeCodes has
            // to be repeated there.
            if (ids != expected)
                throw std::runtime_error(
                    "chapter " + std::to_string(chapter.number) +
                    " must list exactly the pictures 11-1..5, 12-1..2, 21-1..2, 22-1..2");
            list.chapters.push_back(std::move(chapter));
        }
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    } catch (const engine::JsonTextError& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
    return list;
}

}  // namespace emoji
