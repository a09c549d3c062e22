#pragma once

#include <string>

// The settings screen's links, from the build's configuration (Config/services.json in the data
// folder): never logged or shown. A missing file or key leaves the link empty, and an empty
// link opens nothing.
struct ServiceLinks {
    std::string privacyPolicyUrl;
    std::string storePageUrl;
    std::string chatGroupNumber;
    std::string chatGroupUrl;

    // Read once, on first use.
    static const ServiceLinks& Get();
    // Reads the links from a services file's text; keys it does not know are ignored.
    static ServiceLinks Parse(const std::string& text);
};
