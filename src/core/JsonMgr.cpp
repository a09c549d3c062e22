/*
 * Builds the paths of a record's files and does the disk work behind the load and save templates.
 * A load may put a path in held_, and a save asks WritablePath where to write, so a held file's
 * saves land in its pending copy until Release. held_ and cleanedFolders_ are shared under mutex_,
 * which is not recursive: code that holds it must not call another method that locks it.
 */
#include "core/JsonMgr.h"

#include "engine/io/Paths.h"
#include "engine/io/SaveFaults.h"

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

JsonMgr& JsonMgr::Instance() {
    static JsonMgr instance;
    return instance;
}

std::string JsonMgr::UserPath(const std::string& fileName) {
    return engine::Paths::PersistentData().string() + "/" + fileName + ".json";
}

// On the phone this is the jar: URL into the package; elsewhere the packaged assets folder.
std::string JsonMgr::PackageUrl(const std::string& fileName) {
    return (engine::Paths::PackagedAssets() / "Json").string() + "/" + fileName + ".json";
}

void JsonMgr::WriteSave(const std::string& path, const std::string& text) {
    try {
        engine::File::WriteAllTextAtomic(path, text);
    } catch (const std::exception& e) {
        engine::SaveFaults::Report(e, path);
        // Thrown on so that SaveData stops here and never reaches ForgetFinishedMerge after a
        // failed write.
        throw;
    }
}

void JsonMgr::LogFieldFault(const std::string& fileName, const engine::JsonError& fault) {
    engine::Log::Warning("[JsonMgr] " + fileName + " 中的内容无法照原样读取: " + fault.what());
}

bool JsonMgr::KeepBrokenFile(const std::string& path) {
    try {
        const auto copy = engine::File::KeepCopy(path, "broken");
        engine::Log::Warning("[JsonMgr] 无法解析的文件已另存为: " + copy.string());
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[JsonMgr] 无法另存无法解析的文件: ") + e.what());
        // On false, DeserializeJsonFile holds the path, so the next save cannot replace the only
        // copy.
        return false;
    }
}

std::string JsonMgr::Hold(const std::string& path) {
    const std::string pending = PendingPath(path);
    std::lock_guard lock(mutex_);
    // insert reports true only for a path not yet held, so repeated holds log once.
    if (held_.insert(path).second)
        engine::Log::Warning("[JsonMgr] 存档保持原样，本次运行不会覆盖它: " + path +
                             "；进度另存到: " + pending);
    return pending;
}

void JsonMgr::Release(const std::string& path) {
    std::lock_guard lock(mutex_);
    held_.erase(path);
}

void JsonMgr::ForgetFinishedMerge(const std::string& path) {
    // The user copy was just written from a record that holds the merge, and no pending copy is
    // left to merge: the merged copy must not replace this newer file at the next start.
    if (!engine::File::Exists(MergedPath(path)) || engine::File::Exists(PendingPath(path))) return;
    std::error_code error;
    // The error code form does not throw, so a failed removal cannot make a completed save look
    // failed.
    std::filesystem::remove(MergedPath(path), error);
}

bool JsonMgr::IsHeld(const std::string& path) {
    std::lock_guard lock(mutex_);
    return held_.contains(path);
}

void JsonMgr::FinishMerge(const std::string& path, const std::string& text) {
    const std::string pending = PendingPath(path);
    engine::File::WriteAllTextAtomic(path, text);
    Release(path);
    std::error_code error;
    std::filesystem::remove(pending, error);
    // Throwing here leaves the merged copy in place, so the next load writes the same text again
    // and retries the removal.
    if (error) throw std::runtime_error("cannot remove " + pending + ": " + error.message());
    std::filesystem::remove(MergedPath(path), error);
    engine::Log::Info("[JsonMgr] 另存的进度已并入存档，已删除: " + pending);
}

std::string JsonMgr::WritablePath(const std::string& path) {
    // Called before the lock is taken, because it locks mutex_ itself.
    RemoveStaleTempFilesOnce(path);
    std::lock_guard lock(mutex_);
    return held_.contains(path) ? PendingPath(path) : path;
}

void JsonMgr::RemoveStaleTempFilesOnce(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    {
        std::lock_guard lock(mutex_);
        // The folder is marked before the cleaning, so "a/x.json" and then "a/y.json" clean "a"
        // once.
        if (!cleanedFolders_.insert(folder.string()).second) return;
    }
    if (const int removed = engine::File::RemoveStaleTempFiles(folder); removed > 0)
        engine::Log::Info("[JsonMgr] 已清理中断的保存留下的临时文件: " + std::to_string(removed) + " 个");
}
