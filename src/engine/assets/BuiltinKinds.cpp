// The kinds of asset the engine itself knows; owners may register their types again to replace
// these (AssetLoaders::Register).
#include <memory>
#include <string>

#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TextAsset.h"
#include "engine/io/FileSystem.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/template/Template.h"
#include "engine/ui/Sprite.h"

namespace engine {
namespace {

// "Levels/Level1_1" -> "Level1_1".
std::string LastPart(const std::string& name) {
    // A name without a slash comes back whole; one ending in a slash gives an empty string.
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A picture from its file, or from bytes when it comes out of a bundle.
std::shared_ptr<Texture> DecodePng(const std::filesystem::path& file, std::string_view bytes,
                                   const std::string& origin) {
    std::string error;
    // An empty `file` is the signal that the picture exists only as bytes. With a path given,
    // `bytes` is ignored and `origin` serves just the log line below.
    auto texture = file.empty() ? Texture::LoadPngFromMemory(bytes, LastPart(origin), error)
                                : Texture::LoadPng(file, error);
    // The failure is logged here, so callers only test for null and return without a second
    // message.
    if (!texture) Log::Error("[Resources] cannot decode the picture {0}: {1}", origin, error);
    return texture;
}

void RegisterText() {
    // The order of the extensions is their preference: within one search root, "a.json" is taken
    // before "a.txt", and that before "a.bytes". LoadThread::Any lets Resources::LoadAsync run
    // this function on the loader thread; it only copies strings out of the source it is given.
    AssetLoaders::Register<TextAsset>(
        {".json", ".txt", ".bytes"},
        [](const AssetSource& source) {
            return std::make_shared<TextAsset>(TextAsset{LastPart(source.name), source.bytes});
        },
        LoadThread::Any);
}

void RegisterAudioClip() {
    AssetLoader<AudioClip> loader;
    loader.extensions = {".wav", ".ogg"};
    loader.readLimit = File::kBundleLimit;
    loader.thread = LoadThread::Any;
    loader.fromBytes = [](const AssetSource& source) {
        std::string error;
        auto clip = AudioClip::FromFile(LastPart(source.name), source.bytes, error);
        if (!clip) {
            Log::Error("[AudioClip] {0}: {1}", source.origin, error);
            return clip;
        }
        clip->SetSource(source.reread);
        return clip;
    };
    loader.release = [](AudioClip& clip) { clip.UnloadAudioData(); };
    AssetLoaders::Register<AudioClip>(std::move(loader));
}

void RegisterSprite() {
    AssetLoaders::Register<Sprite>({".png"}, [](const AssetSource& source) -> std::shared_ptr<Sprite> {
        auto texture = DecodePng(source.file, source.bytes, source.origin);
        if (!texture) return nullptr;
        return Sprite::Create(std::move(texture), {}, {}, LastPart(source.name));
    });
}

// The atlas texture is decoded only when a sprite cut from it is first drawn, when the index
// states its size; sprites with their own files never need it.
void RegisterSpriteAtlas() {
    AssetLoaders::Register<SpriteAtlas>(
        {".json"}, [](const AssetSource& source) -> std::shared_ptr<SpriteAtlas> {
            // Read once: its texture, its size and its sprites all come from it.
            const auto index = SpriteAtlas::ReadIndex(source.bytes, source.origin);
            if (!index) return nullptr;
            const std::string textureFile = SpriteAtlas::TextureFileOf(*index, source.origin);
            if (textureFile.empty()) return nullptr;
            int width = 0, height = 0;
            SpriteAtlas::SiblingReader readSibling = source.readSibling;
            if (!source.file.empty()) {
                readSibling = [folder = source.file.parent_path()](std::string_view relative,
                                                                   std::string& error) {
                    return File::ReadAllText(folder / std::string(relative), error);
                };
                // With its size stated, the texture is read only for a sprite without a file of
                // its own, and a missing one is reported then: the browser's data leaves it out.
                if (!SpriteAtlas::StatedSize(*index, width, height) &&
                    !File::Exists(source.file.parent_path() / textureFile)) {
                    Log::Error("[SpriteAtlas] {0}: the texture {1} is missing", source.origin,
                               (source.file.parent_path() / textureFile).string());
                    return nullptr;
                }
            }
            if (!readSibling) {
                Log::Error("[SpriteAtlas] {0}: the texture {1} is missing: nothing beside the index",
                           source.origin, textureFile);
                return nullptr;
            }
            const std::string textureOrigin = source.origin + "/" + textureFile;
            std::shared_ptr<Texture> texture;
            if (SpriteAtlas::StatedSize(*index, width, height)) {
                texture = Texture::DeferPngBytes(width, height, LastPart(source.name),
                                                 [readSibling, textureFile](std::string& error) {
                                                     return readSibling(textureFile, error);
                                                 });
            } else {
                std::string error;
                auto bytes = readSibling(textureFile, error);
                if (!bytes) {
                    Log::Error("[SpriteAtlas] {0}: the texture {1} is missing: {2}", source.origin,
                               textureFile, error);
                    return nullptr;
                }
                texture = DecodePng({}, *bytes, textureOrigin);
            }
            if (!texture) return nullptr;
            return SpriteAtlas::FromIndex(LastPart(source.name), *index, std::move(texture), source.origin,
                                          std::move(readSibling));
        });
}

void RegisterTemplate() {
    AssetLoader<const Template> loader;
    loader.extensions = {".json"};
    loader.fromBytes = [](const AssetSource& source) {
        return Template::Parse(LastPart(source.name), source.bytes, source.origin);
    };
    // The template cache is guarded: a bundle's templates are parsed on the loader's thread.
    loader.thread = LoadThread::Any;
    // Packaged templates go through the template cache (parsed once, nested ones found by
    // name); one in the overlay is read from there each time.
    loader.fromResources = [](std::string_view path) -> std::shared_ptr<const Template> {
        auto file = Resources::Locate(path, {".json"});
        if (!file) return nullptr;
        const auto overlayFile = Resources::OverlayFolder() / (std::string(path) + ".json");
        if (*file != overlayFile) return Template::Load(path);
        std::string error;
        auto text = File::ReadAllText(*file, error);
        if (!text) {
            Log::Error("[Resources] cannot read {0}: {1}", file->string(), error);
            return nullptr;
        }
        return Template::Parse(std::string(path), *text, file->string());
    };
    AssetLoaders::Register<const Template>(std::move(loader), "engine::Template");
}

void RegisterManifest() {
    // The empty extension makes Locate try the path exactly as written before adding ".json".
    // Resources::LoadAll skips files that have no extension, so it finds only the ".json" ones.
    AssetLoaders::Register<AssetBundleManifest>(
        {"", ".json"},
        [](const AssetSource& source) { return AssetBundleManifest::FromJson(source.bytes, source.origin); },
        LoadThread::Any);
}

}  // namespace

// A later registration for a type replaces the earlier one, so this has to run before owners
// register their own loaders for these types. The order of the calls inside does not matter, as
// each registers a different type.
void RegisterBuiltinAssetKinds() {
    RegisterText();
    RegisterAudioClip();
    RegisterSprite();
    RegisterSpriteAtlas();
    RegisterTemplate();
    RegisterManifest();
}

}  // namespace engine
