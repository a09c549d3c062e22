/*
 * Turns a failed save into a message for the player and passes it on at most once per kind. The
 * exception's error number picks the kind, the kind picks the text, and a mutex-guarded list of
 * past notices decides whether the listener hears it. Clearing that list lets every kind be told
 * again, while the listener stays set.
 */
#include "engine/io/SaveFaults.h"

#include <cerrno>
#include <mutex>

#include <fmt/format.h>

#include "engine/io/FileSystem.h"

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    std::vector<SaveFaults::Notice> reported;
    std::function<void(const SaveFaults::Notice&)> listener;
};

State& Faults() {
    static State state;
    return state;
}

std::string TextFor(SaveFaults::Kind kind, const std::filesystem::path& path, const std::string& reason) {
    switch (kind) {
        case SaveFaults::Kind::ReadOnly:
            return fmt::format("进度无法保存：{0} 不能写入（只读）。游戏继续，每次保存都会再试。",
                               path.string());
        case SaveFaults::Kind::DiskFull:
            return fmt::format("进度无法保存：磁盘已满（{0}）。请腾出空间，游戏继续，每次保存都会再试。",
                               path.string());
        case SaveFaults::Kind::FolderGone:
            return fmt::format("进度无法保存：存档文件夹不见了（{0}）。游戏继续，每次保存都会再试。",
                               path.string());
        case SaveFaults::Kind::Other:
            break;
    }
    return fmt::format("进度无法保存（{0}）：{1}。游戏继续，每次保存都会再试。", path.string(), reason);
}

void Tell(SaveFaults::Kind kind, const std::filesystem::path& path, std::string text) {
    std::function<void(const SaveFaults::Notice&)> listener;
    SaveFaults::Notice notice{kind, path, std::move(text)};
    {
        State& state = Faults();
        std::lock_guard lock(state.mutex);
        // Only the kind is compared, so a full disk met while saving a second file stays silent
        // even though its path differs.
        for (const auto& told : state.reported)
            if (told.kind == kind) return;
        state.reported.push_back(notice);
        // Copied under the lock but called after it is released, so a listener may call back into
        // SaveFaults without deadlocking.
        listener = state.listener;
    }
    // The caller logs the failure itself; this is what the player is told.
    if (listener) listener(notice);
}

}  // namespace

SaveFaults::Kind SaveFaults::KindOf(int errorNumber) {
    switch (errorNumber) {
        case EROFS:
        case EACCES:
        case EPERM:
            return Kind::ReadOnly;
        case ENOSPC:
        case EDQUOT:
            return Kind::DiskFull;
        case ENOENT:
        case ENOTDIR:
            return Kind::FolderGone;
        default:
            return Kind::Other;
    }
}

void SaveFaults::Report(const std::exception& error, const std::filesystem::path& path) {
    // The cast gives null for any exception that is not a FileWriteError; with no error number to
    // go by, it counts as Other.
    const auto* write = dynamic_cast<const FileWriteError*>(&error);
    const Kind kind = write ? KindOf(write->code) : Kind::Other;
    // For a missing folder the notice names the folder, not the file: a failed save of
    // data/prefs.json reports data.
    const std::filesystem::path where = kind == Kind::FolderGone ? path.parent_path() : path;
    Tell(kind, where, TextFor(kind, where, error.what()));
}

void SaveFaults::SetListener(std::function<void(const Notice&)> listener) {
    State& state = Faults();
    std::lock_guard lock(state.mutex);
    state.listener = std::move(listener);
}

std::vector<SaveFaults::Notice> SaveFaults::Reported() {
    State& state = Faults();
    std::lock_guard lock(state.mutex);
    return state.reported;
}

void SaveFaults::Clear() {
    State& state = Faults();
    std::lock_guard lock(state.mutex);
    state.reported.clear();
}

}  // namespace engine
