/*
 * Passes the arguments after the program name to GameMain.
 */
#include "platform/app/GameMain.h"

int main(int argc, char** argv) {
    return qv::GameMain(std::vector<std::string>(argv + 1, argv + argc));
}
