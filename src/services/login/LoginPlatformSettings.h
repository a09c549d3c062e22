#pragma once

#include <nlohmann/json_fwd.hpp>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

// How the local login platform answers, for development and tests: config/login.json, and the
// same keys through the driver's "login" command.
struct LoginPlatformSettings {
    enum class Outcome { Success, NoUser, Fail };
    // What the compliance check of a signed-in player says. Auto refuses the minor accounts
    // outside the hours in which minors may play.
    enum class Compliance { Auto, Pass, Minor, NetworkError };

    Outcome outcome = Outcome::Success;
    int code = 2004;  // of a failure
    std::string message = "登录失败，请稍后重试";
    Compliance compliance = Compliance::Auto;
    std::vector<std::string> minorAccounts = {"未成年测试"};

    // Takes the keys present in `json`; an unknown key or a wrong value leaves this as it was and
    // returns the reason.
    std::string Apply(const nlohmann::ordered_json& json);
    nlohmann::ordered_json ToJson() const;

    static LoginPlatformSettings LoadDefault();
    static std::filesystem::path DefaultFile();
};

// Minors may play on Fridays, Saturdays and Sundays from 20:00 to 21:00 (local time).
bool IsMinorPlayTime(const std::tm& localTime);
