#pragma once
// A sound loaded from a file (WAV or OGG). Its length is known even when no audio device is open.
#include <memory>
#include <string>

struct Mix_Chunk;

namespace qv {

class AudioClip {
public:
    ~AudioClip();
    // Null when the file cannot be read as sound.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    // A clip from assets/sounds/<name> (".wav" or ".ogg" tried when no extension is given).
    static std::shared_ptr<AudioClip> FromAssets(const std::string& name);

    std::string name;
    float length() const { return length_; }  // seconds
    Mix_Chunk* chunk() const { return chunk_; }

private:
    Mix_Chunk* chunk_ = nullptr;
    float length_ = 0;
};

}  // namespace qv
