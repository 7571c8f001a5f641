#include "gameplay_framework/DataAssets.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/engine/JsonNumbers.h"
#include "platform/engine/JsonParse.h"
#include "platform/engine/Template.h"

using nlohmann::json;

// ---- DataAsset ----

std::string DataAsset::TypeMismatch(std::type_index expected) const {
    // The name is empty when the expected type was not registered, as a base class may not be; the
    // message then says "another type".
    const std::string name = KindRegistry<DataAsset>::NameOf(expected);
    return "is of type " + typeName + ", expected " + (name.empty() ? std::string("another type") : name);
}

// ---- DataReader ----

DataReader::DataReader(const json& value, std::string fileName, std::string fieldPath,
                       DataAssetRegistry& owner, std::string messageContext)
    : object(&value),
      file(std::move(fileName)),
      path(std::move(fieldPath)),
      context(std::move(messageContext)),
      registry(owner) {}

// Wraps the lone value in an object under its key, so that the ordinary accessors work on it. A
// null pointer leaves the object empty, and the field then reads as absent.
DataReader DataReader::ForComponentField(const json* value, std::string_view key, std::string fileName,
                                         std::string component, DataAssetRegistry& owner) {
    auto wrapped = std::make_shared<json>(json::object());
    if (value) (*wrapped)[std::string(key)] = *value;
    DataReader reader(*wrapped, std::move(fileName), {}, owner, "component " + std::move(component) + ", ");
    // The reader points into the wrapped object, so it must share ownership; otherwise the pointer
    // would dangle once this function returns.
    reader.holder = std::move(wrapped);
    return reader;
}

// An empty key means the record itself: at path "logic", an empty key gives "logic" and
// "targetCave" gives "logic.targetCave".
std::string DataReader::FieldPath(std::string_view key) const {
    if (key.empty()) return path;
    if (path.empty()) return std::string(key);
    return path + "." + std::string(key);
}

std::string DataReader::ElementKey(std::string_view key, std::size_t i) {
    return std::string(key) + "[" + std::to_string(i) + "]";
}

std::string DataReader::Where(std::string_view key) const {
    return file + ": " + context + "field '" + FieldPath(key) + "'";
}

void DataReader::Fail(std::string_view key, std::string_view problem) const {
    throw engine::AssetError(Where(key) + ": " + std::string(problem));
}

// The accessors look fields up through here, and the key is noted even when the field is absent.
// An absent field gives a null pointer, but a field written as null gives a pointer to a JSON
// null, which callers must tell apart.
const json* DataReader::Raw(std::string_view key) const {
    asked.emplace(key);
    if (!object->is_object()) return nullptr;
    auto it = object->find(key);
    return it == object->end() ? nullptr : &*it;
}

bool DataReader::Has(std::string_view key) const {
    const json* v = Raw(key);
    return v && !v->is_null();
}

// The fallback stands in only for an absent field; a value that is present must pass the check.
float DataReader::Float(std::string_view key, float fallback) const {
    const json* v = Raw(key);
    if (!v) return fallback;
    if (const char* problem = engine::FloatProblem(*v)) Fail(key, problem);
    return v->get<float>();
}

int DataReader::Int(std::string_view key, int fallback) const {
    const json* v = Raw(key);
    return v ? AsInt(*v, key) : fallback;
}

std::vector<int> DataReader::Ints(std::string_view key) const {
    std::vector<int> values;
    const json* v = Raw(key);
    if (!v || v->is_null()) return values;
    if (!v->is_array()) Fail(key, "expected an array of whole numbers");
    // The index goes into the key, so a bad second entry of "weights" is reported as "weights[1]".
    for (std::size_t i = 0; i < v->size(); ++i)
        values.push_back(AsInt((*v)[i], ElementKey(key, i)));
    return values;
}

int DataReader::AsInt(const json& value, std::string_view key) const {
    if (const char* problem = engine::Int32Problem(value)) Fail(key, problem);
    return value.get<int>();
}

// Nothing is converted: 0, 1, the text "true" and an explicit null all fail.
bool DataReader::Bool(std::string_view key, bool fallback) const {
    const json* v = Raw(key);
    if (!v) return fallback;
    if (!v->is_boolean()) Fail(key, "expected true or false");
    return v->get<bool>();
}

std::string DataReader::String(std::string_view key, std::string fallback) const {
    const json* v = Raw(key);
    if (!v) return fallback;
    if (!v->is_string()) Fail(key, "expected a text");
    return v->get<std::string>();
}

// Shares the holder, so a record inside a component field keeps the wrapped JSON alive too. The
// set of asked keys starts empty, because each record is checked against its own fields.
DataReader DataReader::Nested(const json& value, std::string nestedPath) const {
    DataReader nested(value, file, std::move(nestedPath), registry, context);
    nested.holder = holder;
    return nested;
}

void DataReader::ForEach(std::string_view key, const std::function<void(const DataReader&)>& read) const {
    const json* v = Raw(key);
    if (!v || v->is_null()) return;
    if (!v->is_array()) Fail(key, "expected an array of records");
    for (std::size_t i = 0; i < v->size(); ++i) {
        const std::string element = ElementKey(key, i);
        if (!(*v)[i].is_object()) Fail(element, "expected a record (a JSON object)");
        // Fail adds this reader's path itself and takes the short key, while a nested reader needs
        // the full path: "actions[1]" under "gameTriggers[0]" becomes
        // "gameTriggers[0].actions[1]".
        DataReader record = Nested((*v)[i], FieldPath(element));
        read(record);
        record.CheckNoUnknownFields();
    }
}

void DataReader::Child(std::string_view key, const std::function<void(const DataReader&)>& read) const {
    const json* v = Raw(key);
    if (!v || v->is_null()) return;
    if (!v->is_object()) Fail(key, "expected a record (a JSON object)");
    DataReader record = Nested(*v, FieldPath(key));
    read(record);
    record.CheckNoUnknownFields();
}

const engine::Template* DataReader::TemplateRef(std::string_view key) const {
    const json* v = Raw(key);
    if (!v || v->is_null()) return nullptr;
    if (!v->is_string()) Fail(key, "expected the path of an object template");
    // Errors are raised again through Fail, so that the message names the field holding the path
    // as well as the cause.
    try {
        return &engine::Template::Get(DataAssetRegistry::Normalise(v->get<std::string>()));
    } catch (const engine::AssetError& e) {
        Fail(key, e.what());
    }
}

const json* DataReader::Json(std::string_view key) const {
    return Raw(key);
}

std::string DataReader::ExistingFile(std::string_view key, std::string_view folder,
                                     std::initializer_list<std::string_view> extensions) const {
    const json* v = Raw(key);
    if (!v || v->is_null()) return {};
    if (!v->is_string()) Fail(key, "expected the path of a file under " + std::string(folder) + "/");
    const std::string written = v->get<std::string>();
    const std::string prefix = std::string(folder) + "/";
    std::string normal;
    try {
        normal = DataAssetRegistry::Normalise(prefix + written);
    } catch (const engine::AssetError& e) {
        Fail(key, e.what());
    }
    // Tested after normalising, so that "../x" under "sounds" becomes "x" and is refused. An empty
    // text needs its own test, since "sounds/" alone still starts with the prefix.
    if (written.empty() || !normal.starts_with(prefix))
        Fail(key, "'" + written + "' is not a path under " + prefix);
    std::vector<std::string> candidates;
    const bool hasExtension = std::any_of(extensions.begin(), extensions.end(),
                                          [&](std::string_view e) { return normal.ends_with(e); });
    if (extensions.size() == 0 || hasExtension) {
        candidates.push_back(normal);
    } else {
        // With extensions .ogg and .wav, "Sfx/merge" is looked for as "sounds/Sfx/merge.ogg", then
        // as "sounds/Sfx/merge.wav".
        for (std::string_view e : extensions)
            candidates.push_back(normal + std::string(e));
    }
    std::string tried;
    for (const std::string& candidate : candidates) {
        // With an error code, a file system failure counts as "not found" instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(registry.Root() / candidate, ec)) return written;
        tried += (tried.empty() ? "" : ", ") + candidate;
    }
    Fail(key, "'" + written + "' names no file (looked for " + tried + ")");
}

const DataAsset* DataReader::LoadReferenced(std::string_view key, const json& value) const {
    if (!value.is_string()) Fail(key, "expected the path of a data asset");
    const std::string target = value.get<std::string>();
    std::string normal;
    try {
        normal = DataAssetRegistry::Normalise(target);
    } catch (const engine::AssetError& e) {
        Fail(key, e.what());
    }
    // Also finds an asset whose fields are still being read, which is what ends a cycle of
    // references. Such an asset may be incomplete at this point.
    if (registry.Find(normal)) return registry.Find(normal);
    std::error_code ec;
    // Checked before loading, so that a missing file is blamed on the field that refers to it.
    if (!std::filesystem::is_regular_file(registry.Root() / normal, ec)) {
        Fail(key, "no data asset '" + normal + "' (the file does not exist)");
    }
    try {
        return &registry.LoadAny(normal);
    } catch (const engine::AssetError& e) {
        // The referenced file's own message names its field; say where it was reached from.
        throw engine::AssetError(std::string(e.what()) + " (referenced by " + file + ", " + context +
                                 "field '" + FieldPath(key) + "')");
    }
}

// Must run after all reading, since a field not yet asked for looks the same as a misspelt one.
void DataReader::CheckNoUnknownFields(std::string_view metaKey) const {
    if (!object->is_object()) return;
    for (auto& [name, value] : object->items()) {
        if (name == metaKey) continue;
        if (!asked.contains(name)) Fail(name, "unknown field");
    }
}

// ---- DataAssetRegistry ----

DataAssetRegistry::DataAssetRegistry(std::filesystem::path folder) : root(std::move(folder)) {}

DataAssetRegistry::~DataAssetRegistry() = default;

DataAssetRegistry& DataAssetRegistry::Shared() {
    static DataAssetRegistry shared;
    return shared;
}

std::filesystem::path DataAssetRegistry::Root() const {
    // The engine's folder is asked for on each call, so a later change of it applies to later
    // loads.
    return root.empty() ? engine::Assets::Root() : root;
}

std::string DataAssetRegistry::Normalise(std::string_view path) {
    const std::filesystem::path p = std::filesystem::path(std::string(path)).lexically_normal();
    const std::string text = p.generic_string();
    // Normalising leaves any remaining ".." at the front, so looking at the start is enough. The
    // test is on the text alone and does not consult the disk.
    if (text.empty() || p.is_absolute() || text == ".." || text.starts_with("../")) {
        throw engine::AssetError("'" + std::string(path) + "' is not a path under the assets folder");
    }
    return text;
}

const DataAsset* DataAssetRegistry::Find(std::string_view path) const {
    auto it = assets.find(path);
    return it == assets.end() ? nullptr : it->second.get();
}

void DataAssetRegistry::Clear() {
    assets.clear();
    enteredInLoad.clear();
}

const DataAsset& DataAssetRegistry::LoadAny(std::string_view requested) {
    const std::string path = Normalise(requested);
    if (const DataAsset* loaded = Find(path)) return *loaded;
    // Reading an asset's fields can call LoadAny again; only the call that began at depth 0 may
    // settle the list of entered paths.
    const bool outermost = loadDepth == 0;
    ++loadDepth;
    try {
        DataAsset& asset = ReadNew(path);
        --loadDepth;
        if (outermost) enteredInLoad.clear();
        return asset;
    } catch (...) {
        --loadDepth;
        // If A refers to B and B fails, the inner call only lowers the depth from 2 to 1; the
        // outer one reaches 0 and drops both. Assets from earlier loads are not in the list and
        // stay.
        if (outermost) {
            // Drop everything this load entered: a failed asset and whatever it pulled in.
            for (auto it = enteredInLoad.rbegin(); it != enteredInLoad.rend(); ++it) {
                auto found = assets.find(*it);
                if (found != assets.end()) assets.erase(found);
            }
            enteredInLoad.clear();
        }
        throw;
    }
}

DataAsset& DataAssetRegistry::ReadNew(const std::string& path) {
    std::error_code ec;
    std::ifstream in(Root() / path, std::ios::binary);
    if (!in || !std::filesystem::is_regular_file(Root() / path, ec)) {
        throw engine::AssetError(path + ": cannot be read");
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const engine::Result<json> document = engine::ParseJson(text);
    if (!document) throw engine::AssetError(path + ": not valid JSON: " + document.Reason());
    if (!document->is_object()) throw engine::AssetError(path + ": a data asset must be a JSON object");
    // A record that takes a field as the wrong kind without asking fails with the usual message.
    return engine::ReadJsonOf(path, [&]() -> DataAsset& {
        DataReader reader(*document, path, {}, *this);
        std::unique_ptr<DataAsset> created = reader.CreateNamed<DataAsset>("assetType", "data-asset type");
        created->path = path;
        created->typeName = document->at("assetType").get<std::string>();
        DataAsset& asset = *created;
        // Entered before its fields are read, so that references back to it resolve.
        assets.emplace(path, std::move(created));
        enteredInLoad.push_back(path);
        asset.Read(reader);
        reader.CheckNoUnknownFields("assetType");
        return asset;
    });
}
