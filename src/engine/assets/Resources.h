#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AsyncRequest.h"

namespace engine {

// The built-in resources folder. A path is relative and has no extension ("Levels/Level1_1",
// "UI/Canvas"); the asset's kind (AssetLoaders) knows which extensions to try. Two folders are
// searched in order: the user overlay, where the level editor writes (Paths::AppData()/Resources),
// then the packaged resources (Paths::Resources()). Nothing is cached here: a file written by
// the editor is read fresh by the next load.
class Resources {
  public:
    static std::filesystem::path OverlayFolder();
    // The overlay folder, then the packaged one.
    static std::vector<std::filesystem::path> SearchRoots();

    // The first file of the search roots that holds `path` with one of the extensions.
    static std::optional<std::filesystem::path> Locate(std::string_view path,
                                                       const std::vector<std::string>& extensions);

    // The asset, or null when no search root holds it (or it cannot be read, which is logged).
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return AssetCast<T>(Load(path, typeid(T)));
    }
    static std::shared_ptr<Asset> Load(std::string_view path, std::type_index type);

    // Every asset of that kind directly in the folder, by name in text order; where both search
    // roots hold the same name, the overlay's copy wins.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> typed;
        for (const auto& asset : LoadAll(folder, typeid(T)))
            if (auto object = asset->As<T>()) typed.push_back(std::move(object));
        return typed;
    }
    static std::vector<std::shared_ptr<Asset>> LoadAll(std::string_view folder, std::type_index type);

    // The names LoadAll would load, without reading a file.
    template <class T>
    static std::vector<std::string> Names(std::string_view folder) {
        return Names(folder, typeid(T));
    }
    static std::vector<std::string> Names(std::string_view folder, std::type_index type);

    // Reads (and, for kinds that allow it, decodes) on the loader thread; done in a later frame.
    template <class T>
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path) {
        return LoadAsync(path, typeid(T));
    }
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path, std::type_index type);
};

}  // namespace engine
