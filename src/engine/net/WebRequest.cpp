/*
 * Reads a local file named by a plain path or a file URL and turns it into text and bytes, plus a
 * texture or an asset bundle when asked. The work is split in two: Fetch resolves the URL and
 * reads the file into a Fetched without touching the request, and Publish then moves that into the
 * WebRequest. Get runs both at once on the calling thread; Send gives them to an AsyncOperation as
 * its two callbacks, so Publish relies on Fetch having finished.
 */
#include "engine/net/WebRequest.h"

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AsyncOperation.h"
#include "engine/assets/ZipArchive.h"
#include "engine/io/FileSystem.h"
#include "engine/render/Texture.h"

#include <cctype>
#include <optional>

namespace engine {
namespace {

// "scheme:" as URLs start; a single letter is a drive name, not a scheme.
std::optional<std::string> SchemeOf(const std::string& url) {
    std::size_t colon = url.find(':');
    // In "C:/data" the colon is at index 1, so the text counts as a path; a leading colon is
    // turned away here too, as is text without one.
    if (colon == std::string::npos || colon < 2) return std::nullopt;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return std::nullopt;
    for (std::size_t i = 1; i < colon; ++i) {
        char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    }
    return url.substr(0, colon);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Turns "%2F" into 2 * 16 + 15 = 47, a slash. A percent sign without two hex digits after it is
// kept as it stands, and a plus sign does not become a space.
std::string PercentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The local path a file URL names, or nothing with `error` set.
std::optional<std::string> FileUrlPath(const std::string& url, std::string& error) {
    const std::string rest = url.substr(url.find(':') + 1);
    if (rest.rfind("//", 0) != 0) return PercentDecode(rest);
    std::size_t pathStart = rest.find('/', 2);
    std::string host = rest.substr(2, pathStart == std::string::npos ? std::string::npos : pathStart - 2);
    if (!host.empty() && host != "localhost") {
        error = "file URL names another host: " + host;
        return std::nullopt;
    }
    if (pathStart == std::string::npos) {
        error = "file URL without a path";
        return std::nullopt;
    }
    return PercentDecode(rest.substr(pathStart));
}

// The local file a URL or path names; nothing, with `error` set, for other schemes.
std::optional<std::string> LocalPath(const std::string& url, std::string& error) {
    auto scheme = SchemeOf(url);
    // A plain path is not percent-decoded, so a file name holding "%20" is looked up under just
    // that name.
    if (!scheme) return url;
    std::string lower;
    for (char c : *scheme) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower != "file") {
        error = "unsupported scheme: " + *scheme;
        return std::nullopt;
    }
    return FileUrlPath(url, error);
}

// What the loader thread hands over.
struct Fetched {
    std::optional<std::string> path;
    std::optional<std::string> content;
    std::shared_ptr<ZipArchive> archive;
    std::string error;
};

void Fetch(const std::string& url, WebRequest::Download download, Fetched& out) {
    out.path = LocalPath(url, out.error);
    if (!out.path) return;
    out.content = File::ReadAllText(
        *out.path, out.error,
        download == WebRequest::Download::AssetBundle ? File::kBundleLimit : File::kTextLimit);
    if (!out.content || download != WebRequest::Download::AssetBundle) return;
    out.archive = ZipArchive::OpenMemory(*out.content, out.error);
    if (!out.archive) out.error = "not a bundle: " + out.error;
}

void Publish(WebRequest& request, WebRequest::Download download, Fetched& fetched) {
    request.isDone = true;
    // Failure stands until the last line, so each early return leaves a done request with its text
    // and bytes still empty.
    request.result = WebRequest::Result::Failure;
    if (!fetched.content) {
        request.error = std::move(fetched.error);
        return;
    }
    if (download == WebRequest::Download::Texture) {
        // Pictures are decoded on the main thread, like every texture.
        request.texture = Texture::LoadPng(*fetched.path, fetched.error);
        if (!request.texture) {
            request.error = "not a picture: " + fetched.error;
            return;
        }
    } else if (download == WebRequest::Download::AssetBundle) {
        if (!fetched.archive) {
            request.error = std::move(fetched.error);
            return;
        }
        std::string name = std::filesystem::path(*fetched.path).filename().string();
        request.assetBundle = std::make_shared<AssetBundle>(std::move(name), std::move(fetched.archive));
    }
    request.error.clear();
    // Copied before the next line moves the string away.
    request.bytes.assign(fetched.content->begin(), fetched.content->end());
    request.text = std::move(*fetched.content);
    request.result = WebRequest::Result::Success;
}

}  // namespace

WebRequest WebRequest::Get(const std::string& url) {
    WebRequest request;
    request.url = url;
    Fetched fetched;
    Fetch(url, Download::Buffer, fetched);
    Publish(request, Download::Buffer, fetched);
    return request;
}

std::shared_ptr<WebRequest> WebRequest::Send(const std::string& url, Download download) {
    auto request = std::make_shared<WebRequest>();
    request->url = url;
    auto fetched = std::make_shared<Fetched>();
    // Both callbacks share the Fetched, so it outlives this call. The request is held weakly
    // because it owns the operation: a strong capture could keep the two alive through each other.
    // If the caller has let the request go, the result is dropped.
    request->operation_ =
        AsyncOperation::Start([fetched, url, download] { Fetch(url, download, *fetched); },
                              [fetched, download, weak = std::weak_ptr<WebRequest>(request)] {
                                  if (auto r = weak.lock()) Publish(*r, download, *fetched);
                              });
    return request;
}

void WebRequest::Wait() {
    if (operation_) operation_->Complete();
}

}  // namespace engine
