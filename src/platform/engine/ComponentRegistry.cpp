/*
 * Keeps two tables filled by the same registration: name to factory for creating components, and
 * type to name for the way back.
 */
#include "platform/engine/ComponentRegistry.h"

#include <map>
#include <unordered_map>

namespace engine {
namespace {
struct Registry {
    std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
    std::unordered_map<std::type_index, std::string> names;
};
// Built on first call, so registrations during static initialisation work in whatever order they
// run.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}
}  // namespace

void ComponentRegistry::Register(std::string name, std::type_index type, Factory factory) {
    // Copies the name before the next line moves it. A type registered under two names can be
    // created by both, but NameOf gives the later one.
    TheRegistry().names[type] = name;
    TheRegistry().factories[std::move(name)] = std::move(factory);
}

bool ComponentRegistry::Has(std::string_view name) {
    return TheRegistry().factories.find(name) != TheRegistry().factories.end();
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    auto it = TheRegistry().factories.find(name);
    return it == TheRegistry().factories.end() ? nullptr : it->second();
}

std::string ComponentRegistry::NameOf(const Component& component) {
    return NameOf(typeid(component));
}

std::string ComponentRegistry::NameOf(std::type_index type) {
    auto it = TheRegistry().names.find(type);
    return it == TheRegistry().names.end() ? std::string() : it->second;
}

}  // namespace engine
