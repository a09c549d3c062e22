#pragma once

// The kinds of asset the game can load, and how each is made from a file's bytes. Every kind
// is registered once, by the code that owns the type:
//
//   AssetLoaders::Register<Note>({".note", ".txt"}, [](const AssetSource& source) {
//       return std::make_shared<Note>(Note{source.name, source.bytes});  // null when unusable
//   }, LoadThread::Any);
//
// Resources::Load<T>, AssetBundle::LoadAsset<T> and their asynchronous forms look the kind up
// by T. The engine registers text assets, sprites, sprite atlases, templates, audio clips and
// the bundle manifest itself; registering a type again replaces its loader.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

// Where one asset's bytes came from, handed to its kind's loader.
struct AssetSource {
    // The name it was asked for, without extension: "UI/Canvas", "GamePanel".
    std::string name;
    // The file or bundle entry, for messages: ".../Resources/UI/Canvas.json", "ui/GamePanel.json".
    std::string origin;
    std::string bytes;
    // The file on disk; empty for a bundle entry.
    std::filesystem::path file;
    // Reads a file or entry beside this one ("Item1.png" next to "Item1.json"); null, with the
    // reason in `error`, when there is none.
    std::function<std::optional<std::string>(std::string_view relative, std::string& error)> readSibling;
    // Reads this asset's bytes again later (audio data that was let go, say).
    std::function<std::optional<std::string>(std::string& error)> reread;
};

// Where a kind's loader may run. Kinds that keep unguarded caches of their own or that make
// textures run on the main thread; a worker only reads their bytes.
enum class LoadThread { Any, Main };

template <class T>
struct AssetLoader {
    // The file extensions tried in order after the name ("" tries the bare name).
    std::vector<std::string> extensions;
    // Makes the asset from its bytes; null when they do not hold one (the loader logs why).
    std::function<std::shared_ptr<T>(const AssetSource&)> fromBytes;
    // Optional: how Resources::Load finds it by path instead, for kinds with their own cache.
    std::function<std::shared_ptr<T>(std::string_view path)> fromResources;
    // Optional: what a bundle unloaded with its objects does to each asset it loaded.
    std::function<void(T&)> release;
    LoadThread thread = LoadThread::Main;
    // The largest file of this kind read from the resources folders (sounds are large).
    std::uint64_t readLimit = std::uint64_t{16} << 20;
};

// A registered kind with its type erased.
struct AssetKind {
    std::type_index type = typeid(void);
    std::string typeName;
    std::vector<std::string> extensions;
    LoadThread thread = LoadThread::Main;
    std::uint64_t readLimit = std::uint64_t{16} << 20;
    std::function<std::shared_ptr<Asset>(const AssetSource&)> fromBytes;
    std::function<std::shared_ptr<Asset>(std::string_view path)> fromResources;
    std::function<void(const Asset&)> release;
};

class AssetLoaders {
  public:
    template <class T>
    static void Register(AssetLoader<T> loader, std::string typeName = {});
    template <class T>
    static void Register(std::vector<std::string> extensions,
                         std::function<std::shared_ptr<T>(const AssetSource&)> fromBytes,
                         LoadThread thread = LoadThread::Main) {
        AssetLoader<T> loader;
        loader.extensions = std::move(extensions);
        loader.fromBytes = std::move(fromBytes);
        loader.thread = thread;
        Register<T>(std::move(loader));
    }

    // The kind registered for a type, or null.
    static std::shared_ptr<const AssetKind> Find(std::type_index type);
    template <class T>
    static std::shared_ptr<const AssetKind> Find() {
        return Find(typeid(T));
    }
    static void Unregister(std::type_index type);
    // Puts the engine's own kinds back as they were registered at start.
    static void RestoreBuiltins();

    static void Add(AssetKind kind);
};

// A readable name of a type, for messages ("engine::TextAsset").
std::string AssetTypeName(std::type_index type);

template <class T>
void AssetLoaders::Register(AssetLoader<T> loader, std::string typeName) {
    AssetKind kind;
    kind.type = typeid(T);
    kind.typeName = typeName.empty() ? AssetTypeName(typeid(T)) : std::move(typeName);
    kind.extensions = std::move(loader.extensions);
    kind.thread = loader.thread;
    kind.readLimit = loader.readLimit;
    if (loader.fromBytes) {
        kind.fromBytes = [load = std::move(loader.fromBytes)](const AssetSource& source) {
            return Asset::Make(load(source), source.name);
        };
    }
    if (loader.fromResources) {
        kind.fromResources = [load = std::move(loader.fromResources)](std::string_view path) {
            return Asset::Make(load(path), std::string(path));
        };
    }
    if (loader.release) {
        kind.release = [release = std::move(loader.release)](const Asset& asset) {
            if (auto object = asset.As<T>()) release(*object);
        };
    }
    Add(std::move(kind));
}

}  // namespace engine
