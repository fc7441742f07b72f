#pragma once
// The game binary's entry: parses the command line, prepares the data folder and preferences,
// loads the first scene and runs the main loop (headless or in a window).
#include <string>
#include <vector>

namespace qv {

int GameMain(const std::vector<std::string>& args);

}  // namespace qv
