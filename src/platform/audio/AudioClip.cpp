#include "platform/audio/AudioClip.h"

#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/TextUtils.h"

namespace audio {
namespace {

std::unordered_map<std::string, std::shared_ptr<const AudioClip>>& Cache() {
    static auto* cache = new std::unordered_map<std::string, std::shared_ptr<const AudioClip>>();
    return *cache;
}

std::string NormalisePath(std::string_view path) {
    if (engine::StartsWithNoCase(path, "sounds/")) path.remove_prefix(7);
    return std::string(path);
}

bool HasSoundExtension(std::string_view path) {
    return path.size() > 4 && (engine::EndsWithNoCase(path, ".wav") || engine::EndsWithNoCase(path, ".ogg"));
}

// The file a path names, relative to the sounds folder: as given when it has an extension,
// else the first of .wav and .ogg that exists (the .wav name when neither does, for the message).
std::string Resolve(const std::string& key) {
    if (HasSoundExtension(key)) return key;
    std::error_code ec;
    for (const char* extension : {".wav", ".ogg"}) {
        if (std::filesystem::exists(engine::Assets::Path("sounds/" + key + extension), ec))
            return key + extension;
    }
    return key + ".wav";
}

float LengthOf(const Mix_Chunk& chunk) {
    const double bytesPerSecond = static_cast<double>(AudioSystem::Frequency()) * AudioSystem::Channels() *
                                  AudioSystem::BytesPerSample();
    return bytesPerSecond > 0 ? static_cast<float>(chunk.alen / bytesPerSecond) : 0.0f;
}

// How long the file plays, as its header says, without decoding it; negative when the header
// does not tell.
double DeclaredLength(const std::filesystem::path& file) {
    Mix_Music* probe = Mix_LoadMUS(file.string().c_str());
    if (!probe) return -1;
    const double seconds = Mix_MusicDuration(probe);
    Mix_FreeMusic(probe);
    return seconds;
}

// The decoded file, or null after logging why it could not be decoded.
Mix_Chunk* DecodeFile(const std::string& relative) {
    const auto file = engine::Assets::Path("sounds/" + relative);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        engine::Log::Error(file.string() + ": sound not loaded (no such file)");
        return nullptr;
    }
    if (AudioSystem::Generation() < 0) {
        engine::Log::Error(file.string() + ": sound not loaded (no audio output to decode it)");
        return nullptr;
    }
    // A clip is decoded whole into the output's format: a small file that claims hours of sound
    // (a few samples a second, or silence compressed) would take gigabytes.
    if (const double seconds = DeclaredLength(file); seconds > AudioClip::MaxSeconds) {
        engine::Log::Error(file.string() + ": sound not loaded (it plays " +
                           std::to_string(std::lround(seconds)) + " s; sounds are at most " +
                           std::to_string(std::lround(AudioClip::MaxSeconds)) + " s)");
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) {
        engine::Log::Error(file.string() + ": sound not loaded (" + Mix_GetError() + ")");
        return nullptr;
    }
    return chunk;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromChunk(Mix_Chunk* chunk, std::string name) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = std::move(name);
    clip->chunk = chunk;
    clip->length = LengthOf(*chunk);
    clip->generation = AudioSystem::Generation();
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view path) {
    const std::string key = NormalisePath(path);
    if (key.empty()) return nullptr;
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    AudioSystem::EnsureOpen();
    // Every spelling of a path shares the clip of its file. Failures are kept too, so a missing
    // sound is reported once and not looked for again.
    const std::string file = Resolve(key);
    auto known = cache.find(file);
    if (known == cache.end()) {
        Mix_Chunk* chunk = DecodeFile(file);
        known = cache.emplace(file, chunk ? FromChunk(chunk, file) : nullptr).first;
    }
    return cache.emplace(key, known->second).first->second;
}

std::shared_ptr<const AudioClip> AudioClip::Silence(std::string name, float seconds) {
    AudioSystem::EnsureOpen();
    const int frameBytes = AudioSystem::Channels() * AudioSystem::BytesPerSample();
    const long frames = std::max(1L, std::lround(static_cast<double>(seconds) * AudioSystem::Frequency()));
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = std::move(name);
    clip->length = static_cast<float>(static_cast<double>(frames) / AudioSystem::Frequency());
    clip->generation = AudioSystem::Generation();
    if (clip->generation >= 0) {
        // Signed samples: zero is silence. The chunk borrows the samples that the clip keeps.
        clip->samples.assign(static_cast<std::size_t>(frames) * static_cast<std::size_t>(frameBytes), 0);
        clip->chunk = Mix_QuickLoad_RAW(clip->samples.data(), static_cast<Uint32>(clip->samples.size()));
    }
    return clip;
}

void AudioClip::ClearCache() {
    Cache().clear();
}

AudioClip::~AudioClip() {
    if (chunk) Mix_FreeChunk(chunk);
}

Mix_Chunk* AudioClip::Chunk() const {
    return generation >= 0 && generation == AudioSystem::Generation() ? chunk : nullptr;
}

}  // namespace audio
