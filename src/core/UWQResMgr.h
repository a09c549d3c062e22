/*
 * Fetches a resource in a routine and hands it over in the form that the caller's T selects.
 * LoadRes starts ReallyLoadRes on this component; the routine picks the download kind from T,
 * waits for the request, then runs at most one of the two callbacks. The choices by T are made at
 * compile time, so an unsupported T still compiles and sends no request. Instance gives null once
 * the app quits, so callers check it before LoadRes.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/SingletonAutoMono.h"
#include "engine/net/WebRequest.h"
#include "engine/routine/Routine.h"

namespace engine {
// Declarations are enough here, since these types are only handled through shared_ptr.
class AssetBundle;
class Texture;
}  // namespace engine

// Loads through web requests (file URLs and local paths): T is std::string (text),
// std::vector<std::uint8_t> (bytes), std::shared_ptr<engine::Texture> or
// std::shared_ptr<engine::AssetBundle>. Any other T only calls failCallBack, at once.
class UWQResMgr : public SingletonAutoMono<UWQResMgr> {
  public:
    template <class T>
    void LoadRes(const std::string& path, std::function<void(T)> callBack,
                 std::function<void()> failCallBack = {}) {
        // The callbacks move into the routine. No handle is returned, so a caller cannot stop a
        // single load through this method.
        StartRoutine(ReallyLoadRes<T>(path, std::move(callBack), std::move(failCallBack)));
    }

  private:
    // The match is exact: a shared_ptr to a const Texture, for example, counts as unsupported.
    template <class T>
    static constexpr bool kIsText = std::is_same_v<T, std::string>;
    template <class T>
    static constexpr bool kIsBytes = std::is_same_v<T, std::vector<std::uint8_t>>;
    template <class T>
    static constexpr bool kIsTexture = std::is_same_v<T, std::shared_ptr<engine::Texture>>;
    template <class T>
    static constexpr bool kIsBundle = std::is_same_v<T, std::shared_ptr<engine::AssetBundle>>;

    // Parameters are taken by value because the routine outlives the LoadRes call; references
    // could dangle after the first wait.
    template <class T>
    engine::Routine ReallyLoadRes(std::string path, std::function<void(T)> callBack,
                                  std::function<void()> failCallBack) {
        if constexpr (!kIsText<T> && !kIsBytes<T> && !kIsTexture<T> && !kIsBundle<T>) {
            if (failCallBack) failCallBack();
            co_return;
        } else {
            using Download = engine::WebRequest::Download;
            // Text and bytes share the plain buffer download and differ only in the field read at
            // the end.
            const Download download = kIsTexture<T>  ? Download::Texture
                                      : kIsBundle<T> ? Download::AssetBundle
                                                     : Download::Buffer;
            auto request = engine::WebRequest::Send(path, download);
            co_await request->UntilDone();
            if (request->result != engine::WebRequest::Result::Success) {
                if (failCallBack) failCallBack();
                co_return;
            }
            // Without a callback the request is still sent and awaited, but its result is dropped.
            if (!callBack) co_return;
            // Must stay `if constexpr`: with a plain `if`, every branch would have to compile for
            // each T, and a texture does not convert to a string.
            if constexpr (kIsText<T>)
                callBack(request->text);
            else if constexpr (kIsBytes<T>)
                callBack(request->bytes);
            else if constexpr (kIsTexture<T>)
                callBack(request->texture);
            else
                callBack(request->assetBundle);
        }
    }
};
