#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/engine/Component.h"

namespace engine {

// Maps the component type names used in templates and scenes to factories.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static void Register(std::string name, std::type_index type, Factory factory);
    template <class T>
    static void Register(std::string name) {
        Register(std::move(name), typeid(T), [] {
            auto component = std::make_unique<T>();
            component->passes = Component::PassesOf<T>();
            return component;
        });
    }
    static bool Has(std::string_view name);
    // A new component of the named type; null when the name is not registered.
    static std::unique_ptr<Component> Create(std::string_view name);
    // The registered name of a component's type, or an empty text.
    static std::string NameOf(const Component& component);
    static std::string NameOf(std::type_index type);
};

}  // namespace engine
