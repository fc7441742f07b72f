#pragma once
// The game binary's command line.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qv {

struct AppOptions {
    bool headless = false;
    bool offline = false;
    std::string dataDir;          // persistent data folder; empty: the default
    std::string scene;            // first scene; empty: build index 0
    double seconds = -1;          // headless: game seconds to run (-1: until the app quits)
    long long frames = -1;        // headless: frames to run (-1: not limited by frames)
    double frameTime = 1.0 / 60;  // headless frame length
    std::optional<std::string> screenshot;
    double screenshotAt = 0;
    std::string script;  // automation script
    std::optional<unsigned long long> seed;
    bool portrait = false;
    int width = 1280, height = 720;
    bool glES = false;  // --gl es: an OpenGL ES 3.0 context (the default is desktop GL)
    std::map<std::string, std::string> settings;  // --set key=value overrides of assets/settings.json
    bool help = false;

    // Returns nullopt and fills `error` on a malformed command line.
    static std::optional<AppOptions> Parse(const std::vector<std::string>& args, std::string* error);
    static std::string Usage();
};

}  // namespace qv
