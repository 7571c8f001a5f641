#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"

namespace engine {

class SceneObject;
class Component;
class Template;

// One authored object of a template or scene: placement, components with their fields,
// children.
struct TemplateNode {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    Vec3 position;
    float rotation = 0;
    Vec3 scale = Vec3::One();
    struct ComponentSpec {
        std::string type;
        nlohmann::json fields;  // the component's object without its "type"
    };
    std::vector<ComponentSpec> components;
    std::vector<TemplateNode> children;
};

// The objects being created by one copy of a template or one scene load; resolves
// {"ref": "path"} fields to the objects of the copy.
struct InstantiationContext {
    const Template* source = nullptr;
    std::vector<SceneObject*> roots;
    SceneObject* Resolve(std::string_view path) const;
};

// Read access to a component's authored fields. A field of the wrong kind, a number beyond its
// type (Int: a fraction or beyond 32 bits; Float: beyond the float range), or a reference that
// names nothing raises AssetError naming the file, the component and the field.
//
// After a component's Read, a field that it never asked for (through any accessor, Raw or Has)
// fails the copy as well: a misspelt field ("sortingorder") would otherwise leave its default in
// place without a word. A component that carries a field it has no use for still asks for it.
class FieldReader {
public:
    // `type` and `object` name the component in messages (held by reference: a reader lives
    // while its component reads).
    FieldReader(const nlohmann::json& fields, const InstantiationContext& context, std::string_view type,
                std::string_view object);

    bool Has(std::string_view key) const;
    float Float(std::string_view key, float fallback = 0) const;
    int Int(std::string_view key, int fallback = 0) const;
    bool Bool(std::string_view key, bool fallback = false) const;
    std::string String(std::string_view key, std::string fallback = {}) const;
    Vec2 Vector2(std::string_view key, Vec2 fallback = {}) const;
    Vec3 Vector3(std::string_view key, Vec3 fallback = {}) const;
    // The raw JSON of a field, or null when absent.
    const nlohmann::json* Raw(std::string_view key) const;
    // An object of the same copy named by {"ref": "child/path"}; null when absent or null.
    SceneObject* ObjectRef(std::string_view key) const;
    // A component of type T on the object that the reference names.
    template <class T>
    T* ComponentRef(std::string_view key) const;
    // Another template, by its path under the assets folder; null when absent.
    const Template* TemplateRef(std::string_view key) const;
    // The file that holds these fields (for messages).
    std::string File() const;

    [[noreturn]] void Fail(std::string_view key, std::string_view problem) const;
    // Fails on the first field that no accessor asked for.
    void CheckNoUnknownFields() const;

private:
    // "<type> on '<object>'", built only for a message: a copy reads every component of
    // every object it makes.
    std::string Label() const;
    const nlohmann::json& fields;
    const InstantiationContext& context;
    std::string_view componentType;
    std::string_view objectName;
    // The fields that an accessor found (a field no one asked for is unknown); a few per
    // component, looked through in a line.
    mutable std::vector<const nlohmann::json*> foundFields;
};

// An object template or a scene: one or more root nodes read from a JSON file.
class Template {
public:
    // Reads and checks a template or scene file. AssetError names the file and the problem.
    static std::unique_ptr<Template> FromFile(std::string_view relativePath);
    static std::unique_ptr<Template> FromJson(const nlohmann::json& document, std::string file);
    // A template by path, read once and kept.
    static const Template& Get(std::string_view relativePath);
    static void ClearCache();

    const std::string& File() const { return file; }
    const std::vector<TemplateNode>& Roots() const { return roots; }

private:
    std::string file;
    std::vector<TemplateNode> roots;
};

// Copies a template: creates its objects (under `parent`, when given), reads every
// component's fields, then runs the creation callbacks, all before returning the first root.
// On an authoring fault the copy is removed, the fault is logged as one line and the result
// is null.
SceneObject* Instantiate(const Template& source, SceneObject* parent = nullptr);
// The same, for every root; AssetError is passed on to the caller (scene loading).
std::vector<SceneObject*> InstantiateAll(const Template& source, SceneObject* parent = nullptr);

template <class T>
T* FieldReader::ComponentRef(std::string_view key) const {
    SceneObject* object = ObjectRef(key);
    if (!object) return nullptr;
    T* found = object->GetComponent<T>();
    if (!found) Fail(key, "the referenced object has no component of the expected type");
    return found;
}

}  // namespace engine
