/*
 * Gives the networking tests two ways to wait for real I/O and a fixture that isolates each test.
 * PumpUntil delivers the client's callbacks while it waits, whereas WaitWithoutPump lets a test
 * observe progress with them still undelivered. NetTest supplies a private folder with small file
 * helpers and puts the global network switches back to neutral before and after each test.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "platform/net/HttpClient.h"
#include "platform/net/Network.h"
#include "platform/net/Reachability.h"

namespace qv::test {

// Real I/O finishes on its own time: pump the client's callbacks until the condition holds, for at
// most a few seconds of wall time.
inline bool PumpUntil(HttpClient& client, const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        // Pumping comes before the check, so the condition sees what the callbacks just did, and
        // even a zero limit gets one pump and one check.
        client.Pump();
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Polls without pumping, so callbacks stay queued.
inline bool WaitWithoutPump(const std::function<bool()>& condition,
                            std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A fresh folder per test, removed afterwards; offline mode and the reachability override reset.
class NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // The process id and a random number keep test processes running side by side out of each
        // other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("qv-net-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(folder_);
        Network::SetOffline(false);
        Reachability::SetOverride(std::nullopt);
    }
    void TearDown() override {
        // These settings are static and outlive the fixture, so a test that stops early must not
        // pass them on to the next one.
        Network::SetOffline(false);
        Reachability::SetOverride(std::nullopt);
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    static void WriteFile(const std::string& path, const std::string& content) {
        // The temporary stream closes at the end of the statement, so the content is written out
        // before the caller goes on.
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A missing file reads as an empty string, the same as an empty one.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::set<std::string> FolderContents() const {
        std::set<std::string> names;
        // Lists the top level only; a subfolder appears by name, without its contents.
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    std::filesystem::path folder_;
};

}  // namespace qv::test
