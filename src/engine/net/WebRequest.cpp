#include "engine/net/WebRequest.h"

#include "engine/io/FileSystem.h"

#include <cctype>
#include <optional>

namespace engine {
namespace {

// "scheme:" as URLs start; a single letter is a drive name, not a scheme.
std::optional<std::string> SchemeOf(const std::string& url) {
    std::size_t colon = url.find(':');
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

}  // namespace

WebRequest WebRequest::Get(const std::string& url) {
    WebRequest request;
    request.url = url;
    request.isDone = true;
    request.result = Result::Failure;

    std::string path = url;
    if (auto scheme = SchemeOf(url)) {
        std::string lower;
        for (char c : *scheme) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower != "file") {
            request.error = "unsupported scheme: " + *scheme;
            return request;
        }
        auto local = FileUrlPath(url, request.error);
        if (!local) return request;
        path = *local;
    }

    auto content = File::ReadAllText(path, request.error);
    if (!content) return request;
    request.error.clear();
    request.bytes.assign(content->begin(), content->end());
    request.text = std::move(*content);
    request.result = Result::Success;
    return request;
}

}  // namespace engine
