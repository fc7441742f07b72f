/*
 * Loads a sound and works out its length in seconds, with or without an audio device. With one,
 * SDL_mixer decodes the file into a chunk; without one, the clip has no chunk and only a length.
 * FromAssets finds the file and leaves the rest to Load.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"

namespace qv {

AudioClip::~AudioClip() {
    if (chunk_ && AudioDevice::isOpen()) Mix_FreeChunk(chunk_);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name = std::filesystem::path(path).stem().string();
    if (AudioDevice::Open()) {
        clip->chunk_ = Mix_LoadWAV(path.c_str());
        if (!clip->chunk_) {
            Log::Write(LogLevel::Warning, "Audio: cannot load " + path + ": " + Mix_GetError());
            return nullptr;
        }
        // The chunk is already converted to the device's format, so its byte count is divided by
        // the device's rate: at 44100 Hz, 2 channels and 2 bytes per sample, 352800 bytes / 176400
        // = 2 s.
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
        if (freq > 0 && channels > 0 && bytesPerSample > 0)
            clip->length_ = static_cast<float>(clip->chunk_->alen) / (freq * channels * bytesPerSample);
        return clip;
    }
    // No device: learn the length from the file itself so that playing still takes its time.
    SDL_AudioSpec spec;
    // This buffer is not converted, so the file's own format gives the length.
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
        int bytes = SDL_AUDIO_BITSIZE(spec.format) / 8;
        if (spec.freq > 0 && spec.channels > 0 && bytes > 0)
            clip->length_ = static_cast<float>(len) / (spec.freq * spec.channels * bytes);
        SDL_FreeWAV(buf);
        return clip;
    }
    if (!std::filesystem::exists(path)) {
        Log::Write(LogLevel::Warning, "Audio: no such clip " + path);
        return nullptr;
    }
    clip->length_ = 1.0f;  // an OGG without a device to decode it
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromAssets(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(QUORVANTA_ASSETS_DIR) / "sounds";
    if (std::filesystem::path(name).has_extension()) return Load((dir / name).string());
    // The order decides when both files exist: the .wav wins.
    for (const char* ext : {".wav", ".ogg"}) {
        auto p = dir / (name + ext);
        if (std::filesystem::exists(p)) return Load(p.string());
    }
    Log::Write(LogLevel::Warning, "Audio: no clip named " + name);
    return nullptr;
}

}  // namespace qv
