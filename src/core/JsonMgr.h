#pragma once

#include "core/JsonType.h"
#include "engine/data/Record.h"
#include "engine/io/FileSystem.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"

#include <exception>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Stores small records as JSON under a plain name. The player's copy lives in the persistent
// folder; a read-only default may ship in the packaged assets ("Json/<name>.json"). Loading never
// fails for the caller: it falls back to the packaged copy, then to a default-constructed record.
//
// Both JsonType values use the engine's record serializer (compact, keys in declared order):
// records declare their fields once, and a second library would only be a second way to get the
// same text. The choice is kept so callers state which format they mean.
//
// The player's file is never lost to a default record:
// - a field that cannot be read, a missing or unknown key, a number out of range or a text cut
//   short loses only what it damaged (see engine::FromJsonTextFieldByField); the file as it was is
//   kept as "<file>.broken-<UTC time>" before the next save replaces it, a few such copies at most;
// - a file that exists but cannot be read (no access, an I/O error), or whose broken copy cannot
//   be made, is held: no save of this run replaces it. Saves go to "<file>.pending" instead, and
//   while the file stays unreadable the next start reads that. The first start that reads the
//   file again hands the pending copy to the caller (LoadPendingCopy), which merges it in and
//   saves the result through SaveMerged: the merged record is written to "<file>.merged" first,
//   then the file is replaced, the pending copy removed and the merged copy removed. A start that
//   finds a merged copy (the last one was killed half-way) finishes that merge before anything
//   else, so a pending copy is never merged in twice.
class JsonMgr {
  public:
    static JsonMgr& Instance();

    JsonMgr(const JsonMgr&) = delete;
    JsonMgr& operator=(const JsonMgr&) = delete;

    // Replaces the user copy whole (atomically), or its pending copy while it is held. Failures
    // throw to the caller.
    template <typename T>
    void SaveData(const T& data, const std::string& fileName, JsonType type = JsonType::GeneralLibrary) {
        const std::string user = UserPath(fileName);
        const std::string path = WritablePath(user);
        const std::string text = Serialize(data, type);
        WriteSave(path, text);
        if (path == user) ForgetFinishedMerge(user);
    }

    template <typename T>
    T LoadData(const std::string& fileName, JsonType type = JsonType::GeneralLibrary) {
        const std::string path = UserPath(fileName);
        RemoveStaleTempFilesOnce(path);
        if (auto merged = FinishInterruptedMerge<T>(path, type, fileName)) return std::move(*merged);
        if (engine::File::Exists(path)) return DeserializeJsonFile<T>(path, type, fileName);
        engine::Log::Info("用户文件不存在: " + path);

        const std::string url = PackageUrl(fileName);
        engine::Log::Info("[JsonMgr] 尝试加载Android平台初始文件: " + url);
        engine::WebRequest request = engine::WebRequest::Get(url);
        request.Wait();
        if (request.result == engine::WebRequest::Result::Success) {
            engine::Log::Info("[JsonMgr] 成功加载初始文件: " + fileName);
            // A packaged default need not hold every key.
            bool whole = false;
            std::optional<T> record = TryParse<T>(request.text, type, fileName, whole, false);
            return record ? std::move(*record) : T{};
        }
        engine::Log::Error("[JsonMgr] 初始文件加载失败: " + url + ", 错误: " + request.error);
        return T{};
    }

    template <typename T>
    T DeserializeJsonFile(const std::string& path, JsonType type, const std::string& fileName) {
        std::string error;
        auto text = engine::File::ReadAllText(path, error);
        if (!text) {
            engine::Log::Error("读取文件失败: " + fileName + ", 错误: " + error);
            return ReadPendingCopy<T>(Hold(path), type, fileName);
        }
        Release(path);  // what is in memory from now on came from the file
        bool whole = false;
        std::optional<T> record = TryParse<T>(*text, type, fileName, whole);
        if (!whole && !KeepBrokenFile(path)) Hold(path);
        return record ? std::move(*record) : T{};
    }

    template <typename T>
    T DeserializeJsonString(const std::string& jsonStr, JsonType type, const std::string& fileName) {
        bool whole = false;
        std::optional<T> record = TryParse<T>(jsonStr, type, fileName, whole);
        return record ? std::move(*record) : T{};
    }

    // What a run that could not read the user file saved in its place, once the user file reads
    // again (it is no longer held); nothing when there is none or it cannot be read (it is then
    // left for a later start).
    template <typename T>
    std::optional<T> LoadPendingCopy(const std::string& fileName, JsonType type) {
        const std::string path = UserPath(fileName);
        const std::string pending = PendingPath(path);
        if (IsHeld(path) || !engine::File::Exists(pending)) return std::nullopt;
        std::string error;
        auto text = engine::File::ReadAllText(pending, error);
        if (!text) {
            engine::Log::Error("读取文件失败: " + fileName + ", 错误: " + error);
            return std::nullopt;
        }
        bool whole = false;
        return TryParse<T>(*text, type, fileName, whole);
    }
    // Replaces the user copy with a record that holds its pending copy merged in, and removes the
    // pending copy, in an order that a kill at any moment leaves repeatable. Throws on failure;
    // once the merged copy is written (HasMergeUnderWay), the next start finishes the merge.
    template <typename T>
    void SaveMerged(const T& record, const std::string& fileName, JsonType type) {
        const std::string path = UserPath(fileName);
        engine::File::WriteAllTextAtomic(MergedPath(path), Serialize(record, type));
        FinishMerge(path, Serialize(record, type));
    }

    // The persistent folder + "/" + name + ".json"; the name is used unchanged.
    static std::string UserPath(const std::string& fileName);
    static std::string PackageUrl(const std::string& fileName);
    // Where saves of a held file go.
    static std::string PendingPath(const std::string& path) { return path + ".pending"; }
    // A merge of the pending copy on its way into the user copy.
    static std::string MergedPath(const std::string& path) { return path + ".merged"; }
    static bool HasMergeUnderWay(const std::string& fileName) {
        return engine::File::Exists(MergedPath(UserPath(fileName)));
    }

  private:
    JsonMgr() = default;

    template <typename T>
    static std::string Serialize(const T& data, JsonType type) {
        (void)type;  // both choices write the same way
        return engine::ToJsonText(data, false);
    }

    // The record, field by field; nothing, logged, when the text does not parse at all. `whole`
    // tells whether every field was read.
    template <typename T>
    static std::optional<T> TryParse(const std::string& jsonStr, JsonType type, const std::string& fileName,
                                     bool& whole, bool keyFaults = true) {
        (void)type;
        whole = false;
        std::vector<engine::JsonError> faults;
        try {
            T record = engine::FromJsonTextFieldByField<T>(jsonStr, faults, keyFaults);
            for (const engine::JsonError& fault : faults) LogFieldFault(fileName, fault);
            whole = faults.empty();
            return record;
        } catch (const std::exception& e) {
            engine::Log::Error("Json解析失败: " + fileName + ", 错误: " + e.what());
            return std::nullopt;
        }
    }

    // What this run saved in place of a held file, or a default record.
    template <typename T>
    T ReadPendingCopy(const std::string& pending, JsonType type, const std::string& fileName) {
        if (!engine::File::Exists(pending)) return T{};
        std::string error;
        auto text = engine::File::ReadAllText(pending, error);
        if (!text) {
            engine::Log::Error("读取文件失败: " + fileName + ", 错误: " + error);
            return T{};
        }
        engine::Log::Warning("[JsonMgr] 改用上次另存的进度: " + pending);
        return DeserializeJsonString<T>(*text, type, fileName);
    }

    // The record of a merge that a killed start left half-way, written to the user copy now.
    template <typename T>
    std::optional<T> FinishInterruptedMerge(const std::string& path, JsonType type,
                                            const std::string& fileName) {
        const std::string merged = MergedPath(path);
        if (!engine::File::Exists(merged)) return std::nullopt;
        std::string error;
        auto text = engine::File::ReadAllText(merged, error);
        bool whole = false;
        std::optional<T> record = text ? TryParse<T>(*text, type, fileName, whole) : std::nullopt;
        if (!record || !whole) {
            engine::Log::Error("[JsonMgr] 无法读取未完成的合并，保留它: " + merged +
                               (text ? "" : ", 错误: " + error));
            return std::nullopt;
        }
        engine::Log::Warning("[JsonMgr] 完成上次中断的进度合并: " + merged);
        try {
            FinishMerge(path, *text);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("[JsonMgr] 无法完成进度合并，下次启动再试: ") + e.what());
        }
        return record;
    }
    // Writes the merged text to the user copy, removes the pending copy, then the merged copy.
    void FinishMerge(const std::string& path, const std::string& text);
    void ForgetFinishedMerge(const std::string& path);

    static void LogFieldFault(const std::string& fileName, const engine::JsonError& fault);
    // Writes a save (a save folder that went away is made again by Paths). A failure is told to
    // the player (SaveFaults) and thrown on.
    static void WriteSave(const std::string& path, const std::string& text);
    // Keeps the file as it was, under a name of its own; false when that fails.
    static bool KeepBrokenFile(const std::string& path);
    // Saves of `path` go to its pending copy for the rest of the run; returns that copy's path.
    std::string Hold(const std::string& path);
    void Release(const std::string& path);
    bool IsHeld(const std::string& path);
    // `path`, or its pending copy while it is held.
    std::string WritablePath(const std::string& path);
    // Removes what saves killed half-way left in the file's folder, the first time it is used.
    void RemoveStaleTempFilesOnce(const std::string& path);

    std::mutex mutex_;
    std::set<std::string> held_;
    std::set<std::string> cleanedFolders_;
};
