#include "platform/ads/SimulationSettings.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/engine/JsonNumbers.h"
#include "platform/engine/JsonParse.h"
#include "platform/engine/Log.h"
#include "platform/storage/Files.h"

namespace ads {
namespace {

using nlohmann::json;

// Reads one key into its field, or reports why it keeps the default.
class KeyReader {
public:
    KeyReader(const json& values, const std::string& name) : object(values), source(name) {}

    // Values below 0 pass only where `negativeAllowed` is true: -1 is taken for initDelay, where
    // it keeps the service from initialising, but rejected for loadDelay. The type is tested first
    // because get<double>() throws on a text.
    void Seconds(const char* key, double& field, bool negativeAllowed) {
        const json* value = Find(key);
        if (!value) return;
        if (!value->is_number() || (!negativeAllowed && value->get<double>() < 0)) {
            Fail(key,
                 negativeAllowed ? "must be a number of seconds" : "must be a number of seconds, 0 or more");
            return;
        }
        field = value->get<double>();
    }

    void Integer(const char* key, std::int32_t& field) {
        const json* value = Find(key);
        if (!value) return;
        // The check comes before the conversion, since get<std::int32_t>() would not keep the
        // value of a larger number.
        if (engine::Int32Problem(*value)) return Fail(key, "must be a whole number of 32 bits");
        field = value->get<std::int32_t>();
    }

    void Flag(const char* key, bool& field) {
        const json* value = Find(key);
        if (!value) return;
        if (!value->is_boolean()) return Fail(key, "must be true or false");
        field = value->get<bool>();
    }

    void OptionalText(const char* key, std::optional<std::string>& field) {
        const json* value = Find(key);
        if (!value) return;
        // An explicit null clears the field, unlike a missing key, which keeps the default.
        if (value->is_null()) {
            field.reset();
        } else if (value->is_string()) {
            field = value->get<std::string>();
        } else {
            Fail(key, "must be a text or null");
        }
    }

    // Matches the text exactly, so "Watch" is refused where "watch" is accepted. A value of
    // another type falls through to the same message.
    template <class T, std::size_t N>
    void Choice(const char* key, T& field, const std::array<std::pair<const char*, T>, N>& choices,
                const char* expected) {
        const json* value = Find(key);
        if (!value) return;
        if (value->is_string()) {
            for (auto& [name, choice] : choices) {
                if (*value == name) {
                    field = choice;
                    return;
                }
            }
        }
        Fail(key, std::string("must be one of ") + expected);
    }

    // Only logs: the default stays because the callers leave the field unwritten.
    void Fail(const char* key, const std::string& problem) const {
        engine::Log::Error(source + ": \"" + key + "\" " + problem + "; using the default");
    }

private:
    const json* Find(const char* key) const {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    // References, so the document and the source name must outlive the reader, as they do in
    // Parse.
    const json& object;
    const std::string& source;
};

constexpr std::array<std::pair<const char*, bool>, 2> LoadResults{{{"loaded", true}, {"error", false}}};
constexpr std::array<std::pair<const char*, PlayerAction>, 5> PlayerActions{{
    {"watch", PlayerAction::Watch},
    {"closeEarly", PlayerAction::CloseEarly},
    {"skip", PlayerAction::Skip},
    {"click", PlayerAction::Click},
    {"videoError", PlayerAction::VideoError},
}};
constexpr std::array<std::pair<const char*, DeliveryThread>, 2> DeliveryThreads{
    {{"main", DeliveryThread::Main}, {"background", DeliveryThread::Background}}};
// Must list each key that Parse reads; one left out would still be applied but also logged as
// unknown.
constexpr std::array<const char*, 10> KnownKeys{
    "initDelay", "loadDelay", "loadResult", "loadErrorCode",  "loadErrorMessage",
    "showDelay", "watchTime", "player",     "rewardVerified", "deliveryThread"};

bool IsKnown(const std::string& key) {
    for (const char* known : KnownKeys) {
        if (key == known) return true;
    }
    return false;
}

}  // namespace

SimulationSettings SimulationSettings::Load(const std::filesystem::path& file) {
    if (!engine::Files::Exists(file)) return {};
    auto text = engine::Files::ReadAllText(file);
    if (!text) {
        engine::Log::Error(text.Message() + "; the advertising service uses its defaults");
        return {};
    }
    return Parse(*text, file.string());
}

SimulationSettings SimulationSettings::Parse(std::string_view text, const std::string& source) {
    SimulationSettings settings;
    const engine::Result<json> parsed = engine::ParseJson(text);
    if (!parsed) {
        engine::Log::Error(source + ": invalid JSON (" + parsed.Reason() +
                           "); the advertising service uses its defaults");
        return settings;
    }
    const json& object = *parsed;
    if (!object.is_object()) {
        engine::Log::Error(source + ": not a JSON object; the advertising service uses its defaults");
        return settings;
    }
    KeyReader read(object, source);
    read.Seconds("initDelay", settings.initDelay, true);
    read.Seconds("loadDelay", settings.loadDelay, false);
    read.Choice("loadResult", settings.loadSucceeds, LoadResults, "\"loaded\", \"error\"");
    read.Integer("loadErrorCode", settings.loadErrorCode);
    read.OptionalText("loadErrorMessage", settings.loadErrorMessage);
    read.Seconds("showDelay", settings.showDelay, false);
    read.Seconds("watchTime", settings.watchTime, false);
    read.Choice("player", settings.player, PlayerActions,
                "\"watch\", \"closeEarly\", \"skip\", \"click\", \"videoError\"");
    read.Flag("rewardVerified", settings.rewardVerified);
    read.Choice("deliveryThread", settings.deliveryThread, DeliveryThreads, "\"main\", \"background\"");
    for (auto& [key, value] : object.items()) {
        if (!IsKnown(key)) engine::Log::Error(source + ": unknown key \"" + key + "\" ignored");
    }
    return settings;
}

}  // namespace ads
