#include "platform/audio/AudioClip.h"

#include <SDL.h>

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

// Mix_LoadWAV converts in a buffer several times the size of the converted samples and keeps
// it; the chunk keeps only its samples.
void KeepOnlySamples(Mix_Chunk& chunk) {
    if (!chunk.allocated || chunk.alen == 0) return;
    if (void* fitted = SDL_realloc(chunk.abuf, chunk.alen)) chunk.abuf = static_cast<Uint8*>(fitted);
}

// The file of a clip, or an empty path after logging why it cannot be loaded.
std::filesystem::path Usable(const std::string& relative) {
    const auto file = engine::Assets::Path("sounds/" + relative);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        engine::Log::Error(file.string() + ": sound not loaded (no such file)");
        return {};
    }
    if (AudioSystem::Generation() < 0) {
        engine::Log::Error(file.string() + ": sound not loaded (no audio output to decode it)");
        return {};
    }
    return file;
}

void NotLoaded(const std::filesystem::path& file, const std::string& why) {
    engine::Log::Error(file.string() + ": sound not loaded (" + why + ")");
}

// The file opened as a stream (its header read, nothing decoded), or null after logging why.
Mix_Music* OpenStream(const std::filesystem::path& file) {
    Mix_Music* stream = Mix_LoadMUS(file.string().c_str());
    if (!stream) NotLoaded(file, Mix_GetError());
    return stream;
}

// The whole file decoded, or null after logging why.
Mix_Chunk* Decode(const std::filesystem::path& file) {
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) NotLoaded(file, Mix_GetError());
    return chunk;
}

// A clip is decoded or streamed whole: a small file that claims hours of sound (a few samples a
// second, or silence compressed) would take gigabytes or play for hours. False after logging.
bool WithinLength(const std::filesystem::path& file, double seconds) {
    if (seconds <= AudioClip::MaxSeconds) return true;
    NotLoaded(file, "it plays " + std::to_string(std::lround(seconds)) + " s; sounds are at most " +
                        std::to_string(std::lround(AudioClip::MaxSeconds)) + " s");
    return false;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Make(std::string name, float length) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = std::move(name);
    clip->length = length;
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
    if (known == cache.end()) known = cache.emplace(file, FromFile(file)).first;
    return cache.emplace(key, known->second).first->second;
}

std::shared_ptr<const AudioClip> AudioClip::FromFile(const std::string& relative) {
    const std::filesystem::path file = Usable(relative);
    if (file.empty()) return nullptr;
    // The header tells whether the mixer can play the file and how long it plays.
    Mix_Music* stream = OpenStream(file);
    if (!stream) return nullptr;
    const double declared = Mix_MusicDuration(stream);
    if (!WithinLength(file, declared)) {
        Mix_FreeMusic(stream);
        return nullptr;
    }
    auto clip = Make(relative, static_cast<float>(std::max(0.0, declared)));
    clip->streams = engine::StartsWithNoCase(relative, StreamedFolder);
    if (clip->streams && !AudioSystem::IsSilent()) {
        clip->music = stream;
        return clip;
    }
    Mix_FreeMusic(stream);
    // Nothing plays on the silent backend: the length is all it needs, and only a header that
    // does not tell it makes a decoding worth while.
    if (AudioSystem::IsSilent() && declared >= 0) return clip;
    Mix_Chunk* chunk = Decode(file);
    if (!chunk) return nullptr;
    clip->length = LengthOf(*chunk);
    if (AudioSystem::IsSilent()) {
        Mix_FreeChunk(chunk);
    } else {
        KeepOnlySamples(*chunk);
        clip->chunk = chunk;
    }
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Silence(std::string name, float seconds) {
    AudioSystem::EnsureOpen();
    const int frameBytes = AudioSystem::Channels() * AudioSystem::BytesPerSample();
    const long frames = std::max(1L, std::lround(static_cast<double>(seconds) * AudioSystem::Frequency()));
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = std::move(name);
    clip->length = static_cast<float>(static_cast<double>(frames) / AudioSystem::Frequency());
    clip->generation = AudioSystem::Generation();
    if (clip->generation >= 0 && !AudioSystem::IsSilent()) {
        // Signed samples: zero is silence. The chunk borrows the samples that the clip keeps.
        clip->samples.assign(static_cast<std::size_t>(frames) * static_cast<std::size_t>(frameBytes), 0);
        clip->chunk = Mix_QuickLoad_RAW(clip->samples.data(), static_cast<Uint32>(clip->samples.size()));
    }
    return clip;
}

void AudioClip::PrepareForDevice() {
    for (auto& [key, loaded] : Cache()) {
        if (!loaded || loaded->chunk || loaded->music) continue;
        // Every clip of the cache was made here, as a clip that changes: the cache shares it as
        // const with its users, whose Chunk and Music then answer.
        auto& clip = const_cast<AudioClip&>(*loaded);
        const auto file = engine::Assets::Path("sounds/" + clip.name);
        if (clip.streams) {
            clip.music = OpenStream(file);
        } else if ((clip.chunk = Decode(file))) {
            KeepOnlySamples(*clip.chunk);
        }
    }
}

void AudioClip::ClearCache() {
    Cache().clear();
}

AudioClip::~AudioClip() {
    if (chunk) Mix_FreeChunk(chunk);
    if (music) Mix_FreeMusic(music);
}

Mix_Chunk* AudioClip::Chunk() const {
    return generation >= 0 && generation == AudioSystem::Generation() ? chunk : nullptr;
}

Mix_Music* AudioClip::Music() const {
    return generation >= 0 && generation == AudioSystem::Generation() ? music : nullptr;
}

std::size_t AudioClip::HeldBytes() const {
    return chunk ? chunk->alen : 0;
}

}  // namespace audio
