#pragma once

// Data assets: authored, read-only records loaded from JSON files under the assets folder.
//
// Each data asset is one JSON file whose top-level object names its type ("assetType", kept
// apart from the fields: an item model has a field "type" of its own), then its fields:
//     { "assetType": "AttributeKey", "key": "HP", "defaultValue": 100,
//       "maxValueKey": "data/attributes/MaxHP.json" }
// The asset's identity is its path under the assets folder ("data/attributes/HP.json"); other
// assets, templates and scenes refer to it by that path. DataAssetRegistry reads a file on its
// first request, keeps it for the rest of the run and hands out const references: assets are
// shared by everyone who names them and cannot be changed at run time.
//
// Adding an asset type: derive from DataAsset, read the fields in Read through the DataReader
// and register the type by name once at start-up (KindRegistry<DataAsset>::Register<T>("Name"),
// in the module file of its folder, such as gameplay/GameplayModule.cpp). Polymorphic records
// stored inside an asset ({"kind": "ReachCave", "targetCave": 5}) have a base class with a
// virtual Read and register their kinds the same way (KindRegistry<AchievementLogic>); a field
// holding one is read with DataReader::Record<Base>. Code copies such records before use.
//
// References may form cycles (a tag's parent and children): an asset is entered in the
// registry before its fields are read, so a reference back to it finds the same object.
//
// A failure anywhere in a load (an unreadable or malformed file, an unknown type or kind, a
// field of the wrong kind, a field the type does not have, a reference to a file that does not
// exist or to an asset of another type) raises engine::AssetError with one message naming the
// file and the field. Every asset entered during that load is dropped again, so nothing
// half-read stays in the registry and a later request reads the files anew.
//
// A field that the type's Read never asks for fails the load as well, although a reader could
// skip it: a misspelt field ("targetcave") would otherwise leave its default in place without a
// word (a target of 0, an achievement completed at once). A type that carries a field it has no
// use for still asks for it (reads it, or calls Has).
//
// Other records read through this: object templates (TemplateRef) and any JSON that another
// module parses itself (Json with Where for its messages, as audio groups are read).

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/Assets.h"

namespace engine {
class Template;
}

class DataReader;
class DataAssetRegistry;

// Base of every data asset: a record read once from its file and shared read-only.
class DataAsset {
public:
    DataAsset() = default;
    virtual ~DataAsset() = default;
    DataAsset(const DataAsset&) = delete;
    DataAsset& operator=(const DataAsset&) = delete;

    // The file under the assets folder that the asset was read from; its identity.
    const std::string& Path() const { return path; }
    // The registered type name ("AttributeKey").
    const std::string& TypeName() const { return typeName; }
    // "is of type AttributeKey, expected TagSO": why the asset cannot serve as `expected`.
    std::string TypeMismatch(std::type_index expected) const;

    virtual void Read(const DataReader& reader) = 0;

private:
    friend class DataAssetRegistry;
    std::string path;
    std::string typeName;
};

// Factories by name for one polymorphic base: the asset types (KindRegistry<DataAsset>) and
// the kinds of each polymorphic record. Registering a name again replaces its factory.
template <class Base>
class KindRegistry {
public:
    template <class T>
    static void Register(std::string name) {
        Table().insert_or_assign(
            std::move(name), Entry{[] { return std::unique_ptr<Base>(std::make_unique<T>()); }, typeid(T)});
    }
    static void Unregister(std::string_view name) {
        auto it = Table().find(name);
        if (it != Table().end()) Table().erase(it);
    }
    static std::unique_ptr<Base> Create(std::string_view name) {
        auto it = Table().find(name);
        return it == Table().end() ? nullptr : it->second.factory();
    }
    // The name a type was registered under, or an empty text.
    static std::string NameOf(std::type_index type) {
        for (auto& [name, entry] : Table()) {
            if (entry.type == type) return name;
        }
        return {};
    }
    // Every registered name, comma separated (for messages).
    static std::string Names() {
        std::string all;
        for (auto& [name, entry] : Table())
            all += (all.empty() ? "" : ", ") + name;
        return all.empty() ? "none" : all;
    }

private:
    struct Entry {
        std::function<std::unique_ptr<Base>()> factory;
        std::type_index type;
    };
    static std::map<std::string, Entry, std::less<>>& Table() {
        static std::map<std::string, Entry, std::less<>> table;
        return table;
    }
};

// A table of the authored names of an enumeration's members.
template <class E>
using EnumNames = std::span<const std::pair<std::string_view, E>>;

// Read access to one JSON object of a data asset (the asset itself or a record nested in it).
// Every accessor raises AssetError naming the file and the field's path ("logic.targetCave",
// "gameTriggers[0].actions[1].clip") when the field is of the wrong kind.
class DataReader {
public:
    // `context` is put before the field path in messages ("component GameLocator, ").
    DataReader(const nlohmann::json& object, std::string file, std::string path, DataAssetRegistry& registry,
               std::string context = {});
    // A reader over a single field of a template component, for component fields that hold
    // data-asset references or records.
    static DataReader ForComponentField(const nlohmann::json* value, std::string_view key, std::string file,
                                        std::string component, DataAssetRegistry& registry);

    const std::string& File() const { return file; }
    DataAssetRegistry& Registry() const { return registry; }

    bool Has(std::string_view key) const;
    float Float(std::string_view key, float fallback = 0) const;
    int Int(std::string_view key, int fallback = 0) const;
    bool Bool(std::string_view key, bool fallback = false) const;
    std::string String(std::string_view key, std::string fallback = {}) const;
    template <class E>
    E Enum(std::string_view key, E fallback, EnumNames<E> names) const;
    // An array of whole numbers (a table of weights); empty when the field is absent or null.
    std::vector<int> Ints(std::string_view key) const;

    // A reference to another data asset by its path; null when the field is absent or null.
    template <class T>
    const T* Asset(std::string_view key) const;
    template <class T>
    const T& RequiredAsset(std::string_view key) const;
    // An array of references; every entry must name an asset.
    template <class T>
    std::vector<const T*> Assets(std::string_view key) const;
    // A polymorphic record {"kind": "...", fields...}; null when the field is absent or null.
    template <class Base>
    std::unique_ptr<Base> Record(std::string_view key) const;
    // An array of polymorphic records; a null entry is an empty slot (kept as null).
    template <class Base>
    std::vector<std::unique_ptr<Base>> Records(std::string_view key) const;
    // An array of plain records, each read by `read` and checked for unknown fields.
    void ForEach(std::string_view key, const std::function<void(const DataReader&)>& read) const;
    // A plain record, read by `read` and checked for unknown fields; nothing when absent.
    void Child(std::string_view key, const std::function<void(const DataReader&)>& read) const;
    // An object template by its path under the engine's assets folder
    // ("templates/Mob.json"), read once and shared (engine::Template::Get); null when the
    // field is absent or null. A template that cannot be read fails naming this field.
    const engine::Template* TemplateRef(std::string_view key) const;
    // The field's JSON as written, for records that another module reads (an audio group:
    // AudioGroup::FromJson(*reader.Json("agMerge"), reader.Where("agMerge"))); null when
    // absent. The field counts as read.
    const nlohmann::json* Json(std::string_view key) const;
    // "file: field 'path'" of a field, for the messages of such readers.
    std::string Where(std::string_view key) const;
    // A path relative to `folder` of the assets folder that names an existing file, as the
    // platform's loaders take them ("Sfx/merge" under "sounds"): as written when it ends in
    // one of `extensions` (or none are given), else with the first of them that exists.
    // Returns the path as written; empty when the field is absent or null.
    std::string ExistingFile(std::string_view key, std::string_view folder,
                             std::initializer_list<std::string_view> extensions = {}) const;

    [[noreturn]] void Fail(std::string_view key, std::string_view problem) const;
    // Fails on the first field that no accessor asked for (a misspelt field would otherwise
    // be silently ignored). `metaKey` ("assetType" of a file, "kind" of a polymorphic record)
    // names the record and is allowed.
    void CheckNoUnknownFields(std::string_view metaKey = {}) const;

private:
    const nlohmann::json* Raw(std::string_view key) const;
    std::string FieldPath(std::string_view key) const;
    // "key[i]": the field path of one entry of an array field.
    static std::string ElementKey(std::string_view key, std::size_t i);
    // The value as a 32-bit whole number; fails naming `key` otherwise.
    int AsInt(const nlohmann::json& value, std::string_view key) const;
    DataReader Nested(const nlohmann::json& value, std::string path) const;
    const class DataAsset* LoadReferenced(std::string_view key, const nlohmann::json& value) const;
    template <class T>
    const T* CastReferenced(std::string_view key, const class DataAsset* asset) const;
    template <class Base>
    std::unique_ptr<Base> ReadRecord(const nlohmann::json& value, std::string path) const;
    // A new object of the kind that the text at `metaKey` names ("kind" of a record,
    // "assetType" of a file), from the factories of Base; `what` names that text in messages.
    template <class Base>
    std::unique_ptr<Base> CreateNamed(std::string_view metaKey, std::string_view what) const;
    friend class DataAssetRegistry;

    std::shared_ptr<nlohmann::json> holder;  // owns the object for component-field readers
    const nlohmann::json* object;
    std::string file;
    std::string path;
    std::string context;
    DataAssetRegistry& registry;
    mutable std::set<std::string, std::less<>> asked;
};

// The loaded data assets, by path. One shared registry serves the game; tests make their own
// over a folder of their own.
class DataAssetRegistry {
public:
    // `root` empty: the engine's assets folder at the time of each load.
    explicit DataAssetRegistry(std::filesystem::path root = {});
    ~DataAssetRegistry();
    DataAssetRegistry(const DataAssetRegistry&) = delete;
    DataAssetRegistry& operator=(const DataAssetRegistry&) = delete;

    static DataAssetRegistry& Shared();

    // The asset at `path` (under the assets folder), read on first request; AssetError when
    // it cannot be read or is not a T.
    template <class T>
    const T& Load(std::string_view path);
    const DataAsset& LoadAny(std::string_view path);
    // An asset already loaded, or null.
    const DataAsset* Find(std::string_view path) const;
    std::size_t Count() const { return assets.size(); }
    // Forgets every asset. Only for tests and tools: whoever still holds a reference keeps a
    // dangling one.
    void Clear();

    std::filesystem::path Root() const;
    // `path` in its one spelling ("data/a/../b.json" -> "data/b.json"); AssetError when it
    // leaves the assets folder.
    static std::string Normalise(std::string_view path);

private:
    DataAsset& ReadNew(const std::string& path);

    std::filesystem::path root;
    std::map<std::string, std::unique_ptr<DataAsset>, std::less<>> assets;
    std::vector<std::string> enteredInLoad;  // assets entered by the load in progress
    int loadDepth = 0;
};

// ---- templates ----

template <class E>
E DataReader::Enum(std::string_view key, E fallback, EnumNames<E> names) const {
    const nlohmann::json* v = Raw(key);
    if (!v) return fallback;
    std::string known;
    if (v->is_string()) {
        const std::string text = v->get<std::string>();
        for (auto& [name, value] : names) {
            if (name == text) return value;
        }
    }
    for (auto& [name, value] : names)
        known += (known.empty() ? "" : ", ") + std::string(name);
    Fail(key, "expected one of " + known);
}

template <class T>
const T* DataReader::CastReferenced(std::string_view key, const DataAsset* asset) const {
    if (!asset) return nullptr;
    if (auto* typed = dynamic_cast<const T*>(asset)) return typed;
    Fail(key, "'" + asset->Path() + "' " + asset->TypeMismatch(typeid(T)));
}

template <class T>
const T* DataReader::Asset(std::string_view key) const {
    const nlohmann::json* v = Raw(key);
    if (!v || v->is_null()) return nullptr;
    return CastReferenced<T>(key, LoadReferenced(key, *v));
}

template <class T>
const T& DataReader::RequiredAsset(std::string_view key) const {
    const T* found = Asset<T>(key);
    if (!found) Fail(key, "missing: this field must name a data asset");
    return *found;
}

template <class T>
std::vector<const T*> DataReader::Assets(std::string_view key) const {
    std::vector<const T*> found;
    const nlohmann::json* v = Raw(key);
    if (!v || v->is_null()) return found;
    if (!v->is_array()) Fail(key, "expected an array of data-asset paths");
    for (std::size_t i = 0; i < v->size(); ++i) {
        const std::string element = ElementKey(key, i);
        if ((*v)[i].is_null()) Fail(element, "missing: this entry must name a data asset");
        found.push_back(CastReferenced<T>(element, LoadReferenced(element, (*v)[i])));
    }
    return found;
}

template <class Base>
std::unique_ptr<Base> DataReader::ReadRecord(const nlohmann::json& value, std::string recordPath) const {
    DataReader record = Nested(value, recordPath);
    if (!value.is_object()) record.Fail("", "expected a record {\"kind\": ...}");
    std::unique_ptr<Base> created = record.CreateNamed<Base>("kind", "kind");
    created->Read(record);
    record.CheckNoUnknownFields("kind");
    return created;
}

template <class Base>
std::unique_ptr<Base> DataReader::CreateNamed(std::string_view metaKey, std::string_view what) const {
    const nlohmann::json* name = Raw(metaKey);
    if (!name || !name->is_string()) {
        Fail(metaKey, "missing: the " + std::string(what) + " must be named (one of " +
                          KindRegistry<Base>::Names() + ")");
    }
    const std::string text = name->get<std::string>();
    std::unique_ptr<Base> created = KindRegistry<Base>::Create(text);
    if (!created) {
        Fail(metaKey,
             "unknown " + std::string(what) + " '" + text + "' (known: " + KindRegistry<Base>::Names() + ")");
    }
    return created;
}

template <class Base>
std::unique_ptr<Base> DataReader::Record(std::string_view key) const {
    const nlohmann::json* v = Raw(key);
    if (!v || v->is_null()) return nullptr;
    return ReadRecord<Base>(*v, FieldPath(key));
}

template <class Base>
std::vector<std::unique_ptr<Base>> DataReader::Records(std::string_view key) const {
    std::vector<std::unique_ptr<Base>> found;
    const nlohmann::json* v = Raw(key);
    if (!v || v->is_null()) return found;
    if (!v->is_array()) Fail(key, "expected an array of records");
    for (std::size_t i = 0; i < v->size(); ++i) {
        const auto& element = (*v)[i];
        found.push_back(element.is_null() ? nullptr
                                          : ReadRecord<Base>(element, FieldPath(ElementKey(key, i))));
    }
    return found;
}

template <class T>
const T& DataAssetRegistry::Load(std::string_view path) {
    const DataAsset& asset = LoadAny(path);
    if (auto* typed = dynamic_cast<const T*>(&asset)) return *typed;
    throw engine::AssetError(asset.Path() + ": " + asset.TypeMismatch(typeid(T)));
}
