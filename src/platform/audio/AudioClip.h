#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace audio {

// A sound of assets/sounds/, held as the open audio output needs it:
//   - on a sound device, an effect is decoded into memory in the output's format (only its
//     samples are kept), and music (a clip under "Music/") streams from its file as it plays;
//   - on the silent backend nothing is decoded: the file's header is read for its length, which
//     is all that backend plays by.
//
// Clips are WAV or OGG files under assets/sounds/. A path names one with or without its
// extension ("Sfx/merge" finds "Sfx/merge.wav", then "Sfx/merge.ogg"); a leading "Sounds/" is
// accepted.
class AudioClip {
public:
    // The longest sound that is decoded (ten minutes: some 100 MB in the output's format).
    static constexpr double MaxSeconds = 600;
    // The folder whose clips stream (one plays at a time, as a source's clip).
    static constexpr std::string_view StreamedFolder = "Music/";

    // A clip by path, read once and kept. A missing or broken file logs one line naming the
    // file and gives null, then and on every later request of the same path.
    static std::shared_ptr<const AudioClip> Load(std::string_view path);
    // A clip of silence of the given length (placeholders and tests).
    static std::shared_ptr<const AudioClip> Silence(std::string name, float seconds);
    // Forgets the loaded clips (the audio output closes, tests change the assets folder).
    static void ClearCache();
    // The silent backend gives way to a sound device: the clips loaded meanwhile (read for their
    // lengths only) are decoded or opened as streams now, so that they play.
    static void PrepareForDevice();

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return name; }
    // Length in seconds.
    float Length() const { return length; }
    // The decoded sound; null when it belongs to an audio output that has since closed, when the
    // clip streams, and on the silent backend.
    Mix_Chunk* Chunk() const;
    // The stream of a streamed clip on a sound device; null otherwise (as Chunk).
    Mix_Music* Music() const;
    // Whether the clip streams (a clip of StreamedFolder); it then plays through sources only.
    bool Streams() const { return streams; }
    // Bytes of sound the clip holds in memory (its samples; 0 when it streams or is not decoded).
    std::size_t HeldBytes() const;

private:
    AudioClip() = default;
    static std::shared_ptr<AudioClip> Make(std::string name, float length);
    // The clip of a file (relative to the sounds folder) as the open output needs it; null after
    // logging why it cannot be loaded.
    static std::shared_ptr<const AudioClip> FromFile(const std::string& relative);
    std::string name;
    float length = 0;
    bool streams = false;
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    std::vector<std::uint8_t> samples;  // owns the samples of a Silence clip
    int generation = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace audio
