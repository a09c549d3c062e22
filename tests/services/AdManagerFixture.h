#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "FakeAdNetwork.h"
#include "engine/log/Log.h"
#include "services/AdManager.h"
#include "services/ServicesConfig.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

inline constexpr const char* kTestPlacement = "0123456789abcd";

inline ServicesConfig TestServicesConfig() {
    ServicesConfig config;
    config.adAppId = "a6f3c2e9b1d4f0";
    config.adAppKey = Secret("3f9c1e7a2b8d4c6e0f1a3b5c7d9e2f4a6");
    config.adPlacementId = kTestPlacement;
    config.loginGameId = "30571";
    config.complianceClientId = "tsx7k2m9q4w1e8r3y6";
    config.complianceClientToken = Secret("Qm4T8vX2kL9pR3sN7wY1cF5hJ0dG6bZaE2uV8iKo");
    return config;
}

// An advert manager talking to a hand-driven network, on a headless runtime of 60 frames a second.
class AdManagerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ServicesConfig::Set(TestServicesConfig());
        AdManager::SetNetworkFactory([network = network] { return network; });
    }
    void TearDown() override {
        runtime.Reset();
        AdManager::SetNetworkFactory({});
    }

    AdManager* Manager() { return AdManager::Instance(); }
    // Frames until `seconds` of game time have passed.
    void Wait(double seconds) { runtime.Step(static_cast<int>(seconds * 60 + 0.5)); }
    // Creates the manager and lets the one-second delayed initialisation run.
    AdManager* Initialised() {
        AdManager* manager = Manager();
        Wait(1.1);
        EXPECT_TRUE(manager->IsSDKInitialized());
        return manager;
    }
    // A manager with a ready video on screen, its action counting into `rewards`.
    AdManager* Showing(int& rewards) {
        AdManager* manager = Initialised();
        network->ready = true;
        manager->ShowRewardedAd([&rewards] { ++rewards; });
        EXPECT_TRUE(manager->isShowingAd());
        return manager;
    }

    std::shared_ptr<FakeAdNetwork> network = std::make_shared<FakeAdNetwork>();
    testing_support::TestRuntime runtime;
};
