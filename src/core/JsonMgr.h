#pragma once

#include "core/JsonType.h"
#include "engine/data/Record.h"
#include "engine/io/FileSystem.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

// Stores small records as JSON under a plain name. The player's copy lives in the persistent
// folder; a read-only default may ship in the packaged assets ("Json/<name>.json"). Loading never
// fails for the caller: it falls back to the packaged copy, then to a default-constructed record.
//
// Both JsonType values use the engine's record serializer (compact, keys in declared order):
// records declare their fields once, and a second library would only be a second way to get the
// same text. The choice is kept so callers state which format they mean.
class JsonMgr {
  public:
    static JsonMgr& Instance();

    JsonMgr(const JsonMgr&) = delete;
    JsonMgr& operator=(const JsonMgr&) = delete;

    // Replaces the user copy whole (atomically). Failures throw to the caller.
    template <typename T>
    void SaveData(const T& data, const std::string& fileName, JsonType type = JsonType::GeneralLibrary) {
        const std::string path = UserPath(fileName);
        const std::string text = Serialize(data, type);
        engine::File::WriteAllTextAtomic(path, text);
    }

    template <typename T>
    T LoadData(const std::string& fileName, JsonType type = JsonType::GeneralLibrary) {
        const std::string path = UserPath(fileName);
        if (engine::File::Exists(path)) return DeserializeJsonFile<T>(path, type, fileName);
        engine::Log::Info("用户文件不存在: " + path);

        const std::string url = PackageUrl(fileName);
        engine::Log::Info("[JsonMgr] 尝试加载Android平台初始文件: " + url);
        engine::WebRequest request = engine::WebRequest::Get(url);
        request.Wait();
        if (request.result == engine::WebRequest::Result::Success) {
            engine::Log::Info("[JsonMgr] 成功加载初始文件: " + fileName);
            return DeserializeJsonString<T>(request.text, type, fileName);
        }
        engine::Log::Error("[JsonMgr] 初始文件加载失败: " + url + ", 错误: " + request.error);
        return T{};
    }

    // A file that does not parse is kept as "<path>.broken": the next save replaces the file
    // itself, and the player's progress would otherwise be gone for good.
    template <typename T>
    T DeserializeJsonFile(const std::string& path, JsonType type, const std::string& fileName) {
        std::string error;
        auto text = engine::File::ReadAllText(path, error);
        if (!text) {
            engine::Log::Error("读取文件失败: " + fileName + ", 错误: " + error);
            return T{};
        }
        std::optional<T> record = TryParse<T>(*text, type, fileName);
        if (!record) {
            KeepBrokenFile(path);
            return T{};
        }
        return std::move(*record);
    }

    template <typename T>
    T DeserializeJsonString(const std::string& jsonStr, JsonType type, const std::string& fileName) {
        std::optional<T> record = TryParse<T>(jsonStr, type, fileName);
        return record ? std::move(*record) : T{};
    }

    // The persistent folder + "/" + name + ".json"; the name is used unchanged.
    static std::string UserPath(const std::string& fileName);
    static std::string PackageUrl(const std::string& fileName);

  private:
    JsonMgr() = default;

    template <typename T>
    static std::string Serialize(const T& data, JsonType type) {
        (void)type;  // both choices write the same way
        return engine::ToJsonText(data, false);
    }

    // Nothing, logged, when the text does not parse.
    template <typename T>
    static std::optional<T> TryParse(const std::string& jsonStr, JsonType type, const std::string& fileName) {
        (void)type;
        try {
            return engine::FromJsonText<T>(jsonStr);
        } catch (const std::exception& e) {
            engine::Log::Error("Json解析失败: " + fileName + ", 错误: " + e.what());
            return std::nullopt;
        }
    }

    static void KeepBrokenFile(const std::string& path);
};
