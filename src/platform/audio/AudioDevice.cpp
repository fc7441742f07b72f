/*
 * Opens the SDL_mixer device on first need and hands out its channels. Channels 0 to 7 are shared
 * by one-shots in turn; those from 8 up are held by one owner from AllocateChannel until
 * FreeChannel. Both allocators return -1 when the device cannot be opened. The state is global to
 * the process and has no locking.
 */
#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <vector>

#include "platform/core/Log.h"

namespace qv {
namespace {
bool opened = false;
bool tried = false;
std::vector<bool> used;  // channels owned by sources
int nextOneShot = 0;
constexpr int kOneShotChannels = 8;  // the first channels serve one-shots in turn
}  // namespace

bool AudioDevice::Open() {
    if (opened) return true;
    if (tried) return false;
    // Remembers the attempt, so that after a failure later calls return false at once instead of
    // repeating the warning.
    tried = true;
    if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Write(LogLevel::Warning, std::string("Audio: no audio subsystem: ") + SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Write(LogLevel::Warning,
                   std::string("Audio: no audio device, playing silently: ") + Mix_GetError());
        return false;
    }
    Mix_AllocateChannels(32);
    used.assign(32, false);
    // Marks the one-shot channels as taken.
    for (int i = 0; i < kOneShotChannels; ++i) used[i] = true;
    opened = true;
    return true;
}

void AudioDevice::Close() {
    if (!opened) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    opened = false;
    tried = false;
    used.clear();
}

bool AudioDevice::isOpen() {
    return opened;
}

int AudioDevice::AllocateChannel() {
    if (!Open()) return -1;
    for (size_t i = kOneShotChannels; i < used.size(); ++i)
        if (!used[i]) {
            used[i] = true;
            return static_cast<int>(i);
        }
    // All channels are taken, so their number doubles and the first new one is returned: 32
    // becomes 64 and the caller gets 32. The mixer and `used` must grow together.
    int n = static_cast<int>(used.size());
    Mix_AllocateChannels(n * 2);
    used.resize(static_cast<size_t>(n) * 2, false);
    used[n] = true;
    return n;
}

void AudioDevice::FreeChannel(int c) {
    // Ignores the -1 of a failed allocation and the shared one-shot channels.
    if (!opened || c < kOneShotChannels || c >= static_cast<int>(used.size())) return;
    Mix_HaltChannel(c);
    used[c] = false;
}

int AudioDevice::OneShotChannel() {
    if (!Open()) return -1;
    int c = nextOneShot;
    // Goes 0 to 7 and back to 0, so a ninth one-shot gets the first one's channel even if that is
    // still playing.
    nextOneShot = (nextOneShot + 1) % kOneShotChannels;
    return c;
}

}  // namespace qv

// Sanitizer builds: libdbus (which SDL reaches for thread priorities and the screensaver) keeps a buffer for
// the whole process; it is not ours to free.
extern "C" __attribute__((weak, visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
