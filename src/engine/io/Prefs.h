#pragma once

#include <string>
#include <string_view>

namespace engine {

// The key-value preference store: "prefs.json" in the persistent folder, read on first use,
// written by Save(). A getter returns its default when the key is missing or holds another kind.
class Prefs {
  public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the file when something changed. Logs and returns false when the write fails.
    static bool Save();

    // Forgets the values in memory without saving; the next call reads the file again.
    static void ResetForTests();

    static constexpr const char* kFileName = "prefs.json";
};

}  // namespace engine
