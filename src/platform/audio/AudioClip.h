#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace audio {

// A sound decoded into memory, in the format of the open audio output.
//
// Clips are WAV or OGG files under assets/sounds/. A path names one with or without its
// extension ("Sfx/merge" finds "Sfx/merge.wav", then "Sfx/merge.ogg"); a leading "Sounds/" is
// accepted.
class AudioClip {
public:
    // The longest sound that is decoded (ten minutes: some 100 MB in the output's format).
    static constexpr double MaxSeconds = 600;

    // A clip by path, read once and kept. A missing or broken file logs one line naming the
    // file and gives null, then and on every later request of the same path.
    static std::shared_ptr<const AudioClip> Load(std::string_view path);
    // A clip of silence of the given length (placeholders and tests).
    static std::shared_ptr<const AudioClip> Silence(std::string name, float seconds);
    // Forgets the loaded clips (the audio output closes, tests change the assets folder).
    static void ClearCache();

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return name; }
    // Length in seconds.
    float Length() const { return length; }
    // The decoded sound; null when it belongs to an audio output that has since closed.
    Mix_Chunk* Chunk() const;

private:
    AudioClip() = default;
    static std::shared_ptr<const AudioClip> FromChunk(Mix_Chunk* chunk, std::string name);
    std::string name;
    float length = 0;
    Mix_Chunk* chunk = nullptr;
    std::vector<std::uint8_t> samples;  // owns the samples of a Silence clip
    int generation = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace audio
