#include "ads/AdDeployment.h"

#include <nlohmann/json.hpp>

#include "platform/engine/JsonParse.h"
#include "platform/engine/Log.h"
#include "platform/storage/Files.h"

namespace {

using nlohmann::json;

// Reads the keys of one section, reporting by key name only: the values may be secrets.
class SectionReader {
public:
    // Holds `values` and `sourceName` by reference, so both must outlive the reader; the section
    // name is owned, as ReadMedia passes a temporary.
    SectionReader(const json& values, std::string sectionName, const std::string& sourceName)
        : object(values), section(std::move(sectionName)), source(sourceName) {}

    void RequiredText(const char* key, std::string& field) const {
        auto it = object.find(key);
        if (it == object.end()) return Fail(key, "is missing");
        if (!it->is_string()) return Fail(key, "must be a text");
        field = it->get<std::string>();
    }

    // An absent key silently keeps the default already in `field`; a refused value keeps it too,
    // but is logged.
    void OptionalId(const char* key, std::int32_t& field) const {
        auto it = object.find(key);
        if (it == object.end()) return;
        // The type test comes first because get would throw on a text. The range is tested in 64
        // bits, so 2147483648 is refused rather than cut down to 32 bits.
        if (!it->is_number_integer() || it->get<std::int64_t>() <= 0 || it->get<std::int64_t>() > INT32_MAX)
            return Fail(key, "must be a positive whole number; using the default");
        field = it->get<std::int32_t>();
    }

    // Only reports: an unknown key, such as a misspelt one, does not stop the keys around it from
    // being read.
    void RejectOthers(std::initializer_list<const char*> known) const {
        for (auto& [key, value] : object.items()) {
            bool isKnown = false;
            for (const char* k : known)
                isKnown = isKnown || key == k;
            if (!isKnown) Fail(key.c_str(), "is not a known key; ignored");
        }
    }

    // The section name carries its own dot: section "formal." with key "mediaKey" prints
    // "formal.mediaKey", while top-level keys have an empty section.
    void Fail(const char* key, const char* problem) const {
        engine::Log::Error(source + ": \"" + section + key + "\" " + problem);
    }

private:
    const json& object;
    std::string section;
    const std::string& source;
};

void ReadMedia(const json& root, const char* name, bool hasClientId, AdDeployment::Media& media,
               const std::string& source) {
    auto it = root.find(name);
    // Absence is normal for the optional sections; Parse itself reports a missing "formal".
    if (it == root.end()) return;
    if (!it->is_object()) return SectionReader(root, "", source).Fail(name, "must be a JSON object");
    const SectionReader read(*it, std::string(name) + ".", source);
    read.RequiredText("mediaName", media.mediaName);
    read.RequiredText("mediaKey", media.mediaKey);
    if (hasClientId) read.RequiredText("clientId", media.clientId);
    read.OptionalId("mediaId", media.mediaId);
    // A section without reward spaces (the template) never reads reward ids, and its shorter list
    // of known keys makes them reported as unknown.
    if (media.rewardSpaces) {
        read.OptionalId("portraitRewardId", media.rewardSpaces->portrait);
        read.OptionalId("landscapeRewardId", media.rewardSpaces->landscape);
        read.RejectOthers(
            {"mediaName", "mediaKey", "clientId", "mediaId", "portraitRewardId", "landscapeRewardId"});
    } else {
        read.RejectOthers({"mediaName", "mediaKey", "clientId", "mediaId"});
    }
    // "clientId" stays in the known list even where it is not used, so it gets this more exact
    // message instead of "not a known key".
    if (!hasClientId && it->contains("clientId"))
        read.Fail("clientId", "is not used: this section takes the formal one");
}

}  // namespace

const AdDeployment::Media& AdDeployment::Of(Variant variant) const {
    switch (variant) {
        case Variant::Template:
            return sample;
        case Variant::Test:
            return test;
        case Variant::Formal:
            // Formal leaves the switch here, so the final return serves it and any value outside
            // the enumerators.
            break;
    }
    return formal;
}

ads::AdConfig AdDeployment::ConfigFor(Variant variant) const {
    const Media& media = Of(variant);
    ads::AdConfig config;
    config.mediaId = media.mediaId;
    config.mediaName = media.mediaName;
    config.mediaKey = media.mediaKey;
    config.debugLog = true;
    // Not assigned from a literal: that trips a false -Wrestrict of g++ 12 here.
    config.mediaVersion = std::string(1, '1');
    config.channel = channel;
    // ReadMedia never fills the test section's own client id, so the formal one stands in for it.
    config.clientId = variant == Variant::Test ? formal.clientId : media.clientId;
    config.shakeEnabled = variant != Variant::Template;
    return config;
}

AdDeployment AdDeployment::Load(const std::filesystem::path& file) {
    if (!engine::Files::Exists(file)) {
        engine::Log::Error(
            file.string() +
            ": not found; the advertising service gets no media names, keys, channel or client ids");
        return {};
    }
    auto text = engine::Files::ReadAllText(file);
    if (!text) {
        engine::Log::Error(text.Message());
        return {};
    }
    return Parse(*text, file.string());
}

AdDeployment AdDeployment::Parse(std::string_view text, const std::string& source) {
    AdDeployment deployment;
    // The parser's own message quotes the text it read, which may hold a key: give the place only.
    const engine::Result<json> parsed = engine::ParseJson(text, engine::JsonQuoting::PlaceOnly);
    if (!parsed) {
        engine::Log::Error(source + ": invalid JSON (" + parsed.Reason() + ")");
        return deployment;
    }
    const json& root = *parsed;
    if (!root.is_object()) {
        engine::Log::Error(source + ": not a JSON object");
        return deployment;
    }
    const SectionReader top(root, "", source);
    top.RequiredText("channel", deployment.channel);
    if (!root.contains("formal")) top.Fail("formal", "is missing");
    top.RejectOthers({"channel", "formal", "template", "test"});
    ReadMedia(root, "formal", true, deployment.formal, source);
    ReadMedia(root, "template", true, deployment.sample, source);
    ReadMedia(root, "test", false, deployment.test, source);
    return deployment;
}
