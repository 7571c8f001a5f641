#include "platform/engine/Template.h"

#include <algorithm>
#include <map>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonNumbers.h"
#include "platform/engine/JsonParse.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

namespace engine {
namespace {

using nlohmann::json;

[[noreturn]] void FailAt(const std::string& file, const std::string& where, std::string_view problem) {
    throw AssetError(file + ": " + where + ": " + std::string(problem));
}

// What keeps `value` from being a vector of two or three floats; null when nothing does.
const char* Vec3Problem(const json& value) {
    constexpr const char* NotAnArray = "expected an array of two or three numbers";
    if (!value.is_array() || value.size() < 2 || value.size() > 3) return NotAnArray;
    for (auto& v : value) {
        if (!v.is_number()) return NotAnArray;
        if (const char* problem = FloatProblem(v)) return problem;
    }
    return nullptr;
}

// `value` checked by Vec3Problem; the third number is `fallback`'s when there are two.
Vec3 Vec3Of(const json& value, Vec3 fallback) {
    return {value[0].get<float>(), value[1].get<float>(),
            value.size() == 3 ? value[2].get<float>() : fallback.z};
}

Vec3 ReadVec3(const json& value, const std::string& file, const std::string& where, Vec3 fallback) {
    if (const char* problem = Vec3Problem(value)) FailAt(file, where, problem);
    return Vec3Of(value, fallback);
}

// Objects nested deeper than this are refused: reading, building and destroying them all
// recurse, and a hostile file nested thousands deep would exhaust the stack.
constexpr int MaxObjectDepth = 64;

TemplateNode ReadNode(const json& node, const std::string& file, const std::string& where, int depth = 1) {
    if (!node.is_object()) FailAt(file, where, "an object must be a JSON object");
    if (depth > MaxObjectDepth) {
        // Named by its outermost object: the whole path would be a thousand characters.
        FailAt(file, where.substr(0, where.find('/')),
               "objects are nested more than " + std::to_string(MaxObjectDepth) + " deep");
    }
    TemplateNode out;
    auto text = [&](const char* key, std::string fallback) {
        if (!node.contains(key)) return fallback;
        if (!node[key].is_string()) FailAt(file, where + "." + key, "expected a text");
        return node[key].get<std::string>();
    };
    out.name = text("name", "Object");
    const std::string here = where + " '" + out.name + "'";
    out.tag = text("tag", "Untagged");
    if (node.contains("active")) {
        if (!node["active"].is_boolean()) FailAt(file, here + ".active", "expected true or false");
        out.active = node["active"].get<bool>();
    }
    if (node.contains("position")) out.position = ReadVec3(node["position"], file, here + ".position", {});
    if (node.contains("scale")) out.scale = ReadVec3(node["scale"], file, here + ".scale", Vec3::One());
    if (node.contains("rotation")) {
        if (const char* problem = FloatProblem(node["rotation"])) FailAt(file, here + ".rotation", problem);
        out.rotation = node["rotation"].get<float>();
    }
    if (node.contains("components")) {
        if (!node["components"].is_array()) FailAt(file, here + ".components", "expected an array");
        for (auto& c : node["components"]) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                FailAt(file, here + ".components", "each component needs a \"type\" text");
            }
            const std::string type = c["type"].get<std::string>();
            if (!ComponentRegistry::Has(type)) FailAt(file, here, "unknown component type '" + type + "'");
            json fields = c;
            fields.erase("type");
            out.components.push_back({type, std::move(fields)});
        }
    }
    if (node.contains("children")) {
        if (!node["children"].is_array()) FailAt(file, here + ".children", "expected an array");
        for (auto& child : node["children"])
            out.children.push_back(ReadNode(child, file, here + "/children", depth + 1));
    }
    return out;
}

// A component that is attached but has not yet read its fields or run its creation callback.
// `spec` points into the template, so the template must outlive the list.
struct Pending {
    SceneObject* object;
    Component* component;
    const TemplateNode::ComponentSpec* spec;
};

// Goes depth first and adds an object's own components before those of its children. The later
// passes walk `pending` in this order, so a parent's fields are read, and its callbacks run, ahead
// of its children's.
SceneObject& Build(const TemplateNode& node, SceneObject* parent, std::vector<Pending>& pending) {
    SceneObject& object = Engine::Instance().CreateObject(node.name, parent);
    object.tag = node.tag;
    object.SetActive(node.active);
    object.SetLocalPosition(node.position);
    object.SetLocalRotation(node.rotation);
    object.SetLocalScale(node.scale);
    for (auto& spec : node.components) {
        // Attached without its creation callback, because its fields are still unread and the
        // objects they may refer to may not exist yet.
        Component& c = object.Attach(ComponentRegistry::Create(spec.type), false);
        pending.push_back({&object, &c, &spec});
    }
    for (auto& child : node.children)
        Build(child, &object, pending);
    return object;
}

std::map<std::string, std::unique_ptr<Template>, std::less<>>& Cache() {
    static std::map<std::string, std::unique_ptr<Template>, std::less<>> cache;
    return cache;
}

}  // namespace

SceneObject* InstantiationContext::Resolve(std::string_view path) const {
    if (roots.empty()) return nullptr;
    // The root's own name is not part of the path here: "Arm/Hand" looks for Arm among the root's
    // children, and an empty path gives the root. With several roots, "Door/Handle" first picks
    // the root named Door and then looks for Handle below it.
    if (roots.size() == 1) return roots.front()->Find(path);  // a template: paths start at its root
    // A scene: the first part of the path names a root object.
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (auto* root : roots) {
        if (root->name == first) {
            return slash == std::string_view::npos ? root : root->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

FieldReader::FieldReader(const json& f, const InstantiationContext& c, std::string_view type,
                         std::string_view object)
    : fields(f), context(c), componentType(type), objectName(object) {}

std::string FieldReader::Label() const {
    return std::string(componentType) + " on '" + std::string(objectName) + "'";
}

std::string FieldReader::File() const {
    return context.source ? context.source->File() : "(code)";
}

void FieldReader::Fail(std::string_view key, std::string_view problem) const {
    FailAt(File(), "component " + Label() + ", field '" + std::string(key) + "'", problem);
}

void FieldReader::CheckNoUnknownFields() const {
    if (!fields.is_object()) return;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (std::find(foundFields.begin(), foundFields.end(), &*it) == foundFields.end())
            Fail(it.key(), "unknown field");
    }
}

bool FieldReader::Has(std::string_view key) const {
    const json* v = Raw(key);
    // An explicit null counts as not given, yet the key is still marked as asked for.
    return v && !v->is_null();
}

// Every accessor reads through here, so a field counts as asked for whatever reads it.
const json* FieldReader::Raw(std::string_view key) const {
    auto it = fields.find(key);
    if (it == fields.end()) return nullptr;
    foundFields.push_back(&*it);
    return &*it;
}

float FieldReader::Float(std::string_view key, float fallback) const {
    const json* v = Raw(key);
    if (!v) return fallback;
    if (const char* problem = FloatProblem(*v)) Fail(key, problem);
    return v->get<float>();
}

int FieldReader::Int(std::string_view key, int fallback) const {
    const json* v = Raw(key);
    if (!v) return fallback;
    if (const char* problem = Int32Problem(*v)) Fail(key, problem);
    return v->get<int>();
}

bool FieldReader::Bool(std::string_view key, bool fallback) const {
    const json* v = Raw(key);
    if (!v) return fallback;
    if (!v->is_boolean()) Fail(key, "expected true or false");
    return v->get<bool>();
}

std::string FieldReader::String(std::string_view key, std::string fallback) const {
    const json* v = Raw(key);
    if (!v) return fallback;
    if (!v->is_string()) Fail(key, "expected a text");
    return v->get<std::string>();
}

Vec2 FieldReader::Vector2(std::string_view key, Vec2 fallback) const {
    const json* v = Raw(key);
    if (!v) return fallback;
    if (const char* problem = Vec3Problem(*v)) Fail(key, problem);
    return Vec3Of(*v, {}).XY();
}

Vec3 FieldReader::Vector3(std::string_view key, Vec3 fallback) const {
    const json* v = Raw(key);
    if (!v) return fallback;
    if (const char* problem = Vec3Problem(*v)) Fail(key, problem);
    return Vec3Of(*v, fallback);
}

SceneObject* FieldReader::ObjectRef(std::string_view key) const {
    const json* v = Raw(key);
    if (!v || v->is_null()) return nullptr;
    // The order of the tests matters: indexing a const JSON object with a key it lacks is
    // undefined, so `contains` has to come before the lookup.
    if (!v->is_object() || !v->contains("ref") || !(*v)["ref"].is_string()) {
        Fail(key, "expected a reference {\"ref\": \"path\"}");
    }
    const std::string path = (*v)["ref"].get<std::string>();
    SceneObject* found = context.Resolve(path);
    // A missing or null field means no object and is allowed, but a path that leads nowhere is an
    // error, so a mistyped reference does not pass as an empty one.
    if (!found) Fail(key, "the reference '" + path + "' names no object");
    return found;
}

const Template* FieldReader::TemplateRef(std::string_view key) const {
    const json* v = Raw(key);
    if (!v || v->is_null()) return nullptr;
    if (!v->is_string()) Fail(key, "expected the path of a template");
    try {
        return &Template::Get(v->get<std::string>());
    } catch (const AssetError& e) {
        // Thrown again with this component and field in front, so the message shows both who asked
        // for the template and what is wrong with it.
        Fail(key, e.what());
    }
}

std::unique_ptr<Template> Template::FromJson(const json& document, std::string file) {
    auto result = std::make_unique<Template>();
    result->file = std::move(file);
    ReadJsonOf(result->file, [&] {
        if (document.is_object() && document.contains("objects")) {
            if (!document["objects"].is_array()) FailAt(result->file, "objects", "expected an array");
            for (auto& node : document["objects"])
                result->roots.push_back(ReadNode(node, result->file, "objects"));
        } else {
            result->roots.push_back(ReadNode(document, result->file, "root"));
        }
    });
    return result;
}

std::unique_ptr<Template> Template::FromFile(std::string_view relativePath) {
    const std::string text = Assets::ReadText(relativePath);
    const std::string file = Assets::Path(relativePath).string();
    const Result<json> document = ParseJson(text);
    if (!document) throw AssetError(file + ": invalid JSON: " + document.Reason());
    return FromJson(*document, file);
}

const Template& Template::Get(std::string_view relativePath) {
    auto& cache = Cache();
    auto it = cache.find(relativePath);
    if (it != cache.end()) return *it->second;
    // Loaded before anything is put in the cache, so a failed load leaves no entry and the next
    // call tries again. The cache owns each template through a pointer, so a returned reference
    // stays valid while others are added, until ClearCache.
    auto loaded = FromFile(relativePath);
    return *cache.emplace(std::string(relativePath), std::move(loaded)).first->second;
}

void Template::ClearCache() {
    Cache().clear();
}

namespace {
void DestroyCopy(const std::vector<SceneObject*>& roots) {
    for (auto* root : roots)
        Engine::Instance().Destroy(*root);
}
}  // namespace

std::vector<SceneObject*> InstantiateAll(const Template& source, SceneObject* parent) {
    std::vector<Pending> pending;
    InstantiationContext context{&source, {}};
    try {
        for (auto& node : source.Roots())
            context.roots.push_back(&Build(node, parent, pending));
        for (auto& p : pending) {
            FieldReader reader(p.spec->fields, context, p.spec->type, p.object->name);
            // A component that takes a raw field as the wrong kind fails the copy with the usual
            // message, not with the JSON library's exception.
            try {
                p.component->Read(reader);
            } catch (const json::exception& e) {
                throw AssetError(source.File() + ": component " + p.spec->type + " on '" + p.object->name +
                                 "': " + e.what());
            }
            reader.CheckNoUnknownFields();
        }
    } catch (...) {
        // Nothing of a faulty copy may stay behind. No creation callback has run yet, so the
        // objects go at the end of the frame without callbacks.
        DestroyCopy(context.roots);
        throw;
    }
    // A creation callback may load a scene; the copy's memory stays until the loop is done.
    Engine::CallbackPass pass(Engine::Instance());
    try {
        for (auto& p : pending) {
            if (!p.object->IsDestroying()) p.object->RunAwake(*p.component);
        }
    } catch (...) {
        // A creation callback found the copy unusable: it goes as a whole, not half made.
        DestroyCopy(context.roots);
        throw;
    }
    return context.roots;
}

// The form for callers that want one object and no exception. An AssetError becomes a log line and
// null; other exceptions still pass through. A template with several roots is built whole, but
// only the first root is returned.
SceneObject* Instantiate(const Template& source, SceneObject* parent) {
    try {
        auto roots = InstantiateAll(source, parent);
        return roots.empty() ? nullptr : roots.front();
    } catch (const AssetError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

}  // namespace engine
