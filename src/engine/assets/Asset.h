#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace engine {

// One loaded asset of any kind (text, sprite, template, clip, ...), as caches and bundles hold
// it. The object itself is shared: whoever took it keeps it alive after the cache lets go.
class Asset {
  public:
    template <class T>
    static std::shared_ptr<Asset> Make(std::shared_ptr<T> object, std::string name) {
        if (!object) return nullptr;
        using Plain = std::remove_cv_t<T>;
        auto asset = std::shared_ptr<Asset>(new Asset(typeid(Plain), std::move(name)));
        asset->object_ = std::const_pointer_cast<Plain>(std::move(object));
        return asset;
    }

    std::type_index type() const { return type_; }
    // The name it was asked for: "UI/Canvas" in the resources, "GamePanel" in a bundle.
    const std::string& name() const { return name_; }

    // The object as T; null when it is of another kind.
    template <class T>
    std::shared_ptr<T> As() const {
        if (type_ != std::type_index(typeid(T))) return nullptr;
        return std::static_pointer_cast<T>(object_);
    }
    template <class T>
    bool Is() const {
        return type_ == std::type_index(typeid(T));
    }

  private:
    Asset(std::type_index type, std::string name) : type_(type), name_(std::move(name)) {}

    std::type_index type_;
    std::string name_;
    std::shared_ptr<void> object_;
};

// The asset as T; null for no asset or an asset of another kind.
template <class T>
std::shared_ptr<T> AssetCast(const std::shared_ptr<Asset>& asset) {
    return asset ? asset->As<T>() : nullptr;
}

}  // namespace engine
