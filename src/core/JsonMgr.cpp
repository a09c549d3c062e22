#include "core/JsonMgr.h"

#include "engine/io/Paths.h"

#include <exception>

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

void JsonMgr::KeepBrokenFile(const std::string& path) {
    try {
        engine::File::Copy(path, path + ".broken");
        engine::Log::Warning("[JsonMgr] 无法解析的文件已另存为: " + path + ".broken");
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[JsonMgr] cannot keep the broken file: ") + e.what());
    }
}
