#pragma once
// The ear of the scene: the master volume (0..1) and a global pause, applied to every source.
namespace qv {

class AudioListener {
public:
    static inline float volume = 1.0f;
    static inline bool pause = false;
};

}  // namespace qv
