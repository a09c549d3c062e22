#pragma once

#include <filesystem>
#include <string>

#include "services/Secret.h"

// The accounts of the outside services and the links of the settings screen, read once from
// config/services.json in the data folder. None of them is ever shown to the player; the app key
// and the client token are secrets (never logged, shown or saved).
struct ServicesConfig {
    // Rewarded-video network.
    std::string adAppId;
    Secret adAppKey;
    std::string adPlacementId;
    // Distribution platform login.
    std::string loginGameId;
    // Age-compliance service.
    std::string complianceClientId;
    Secret complianceClientToken;
    // Settings screen.
    std::string privacyPolicyLink;
    std::string storePageLink;
    std::string chatGroupNumber;
    std::string chatGroupLink;

    // The configuration of this run: read on first use; a missing or malformed file is logged
    // and leaves every value empty.
    static ServicesConfig Get();
    // Replaces the configuration of this run (tests).
    static void Set(ServicesConfig config);
    static std::filesystem::path DefaultFile();
    // Reads a file; on failure logs why and returns empty values.
    static ServicesConfig Load(const std::filesystem::path& file);
};
