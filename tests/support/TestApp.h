/*
 * Points the process-wide data path and preference store at a temporary folder, seeds the random
 * generator, and lets a test step the engine by frames or seconds. TempDir owns the folder;
 * TestApp holds it together with the runner, sets up the static services when built and undoes
 * them when destroyed, so one TestApp should live at a time.
 */
#pragma once
// A fresh engine on a deterministic clock with a fresh data folder and preference store, for tests.
#include <filesystem>
#include <random>
#include <string>

#include "platform/app/HeadlessRunner.h"
#include "platform/core/Application.h"
#include "platform/core/Random.h"
#include "platform/storage/DataPath.h"
#include "platform/storage/PlayerPrefs.h"

namespace qv::test {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        auto base = std::filesystem::temp_directory_path();
        for (;;) {
            path_ = base / ("quorvanta-test-" + std::to_string(rd()) + std::to_string(rd()));
            // create_directories returns false for a folder that already exists, so a name
            // collision draws again.
            if (std::filesystem::create_directories(path_)) break;
        }
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

class TestApp {
public:
    explicit TestApp(double frameTime = 1.0 / 60) : runner_(frameTime) {
        DataPath::SetPersistentDataPath(dir_.str());
        PlayerPrefs::Open(dir_.str());
        Random::InitState(1234);
    }
    ~TestApp() {
        // Runs before the members are destroyed, so the store closes while its folder still
        // exists.
        PlayerPrefs::Close();
        DataPath::SetPersistentDataPath("");
    }
    HeadlessRunner& runner() { return runner_; }
    Engine& engine() { return runner_.engine(); }
    const TempDir& dataDir() const { return dir_; }
    void Frame() { runner_.Frame(); }
    void Frames(long long n) { runner_.Frames(n); }
    void Run(double seconds) { runner_.Run(seconds); }
    bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
        return runner_.RunUntil(done, maxSeconds);
    }

private:
    // Declared before the runner, so the folder outlives the engine.
    TempDir dir_;
    HeadlessRunner runner_;
};

}  // namespace qv::test
