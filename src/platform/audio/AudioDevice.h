#pragma once
// The mixer: opened on first use with whatever driver SDL picks (SDL_AUDIODRIVER=dummy in CI); when no
// device opens, sources still keep their state and nothing is heard.
namespace qv {

class AudioDevice {
public:
    static bool Open();
    static void Close();
    static bool isOpen();
    // A free mixer channel (the mixer grows as needed); -1 when the mixer is closed.
    static int AllocateChannel();
    static void FreeChannel(int channel);
    static int OneShotChannel();
};

}  // namespace qv
