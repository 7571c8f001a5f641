#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Component.h"

namespace gui {

class Package;

// One authored item of a package: a component (or button, list, ...) with its children in
// index order, its controllers and its transitions.
struct PackageItem {
    struct Child {
        std::string name;
        ObjectKind kind = ObjectKind::Component;
        std::string src;  // the item it is an instance of; empty for a plain widget
    };
    Package* owner = nullptr;
    std::string id;
    std::string name;
    std::string url;  // "ui://" + package id + item id
    ObjectKind kind = ObjectKind::Component;
    std::vector<Child> children;
    std::vector<std::string> controllers;
    std::vector<std::string> transitions;
    nlohmann::json definition;
};

// A UI package: a JSON document with its id, its name and its items. Packages are loaded
// once and kept by name; items are created by package and item name or by URL.
class Package {
public:
    // How the load's check builds the items: as their kinds, or each as the class registered
    // for its URL (ObjectFactory), so that the classes check their children in the same pass.
    enum class CheckBuild { Kinds, RegisteredClasses };

    // Reads a package file (a path under the assets folder) and keeps it. Null, with one log
    // line naming the file and the problem, when the file cannot be read or is not a valid
    // package (every item is built once at load to find authoring faults).
    static Package* AddPackage(std::string_view relativePath, CheckBuild check = CheckBuild::Kinds);
    static Package* AddPackage(nlohmann::json document, std::string file,
                               CheckBuild check = CheckBuild::Kinds);
    static Package* GetByName(std::string_view name);
    static Package* GetById(std::string_view id);
    static void RemovePackage(std::string_view name);
    static void RemoveAllPackages();

    // A new widget of the item; null when the package or the item does not exist (logged).
    // The widget is of the class registered for the item's URL, or of the item's kind.
    static std::unique_ptr<Widget> CreateObject(std::string_view packageName, std::string_view itemName);
    static std::unique_ptr<Widget> CreateObjectFromUrl(std::string_view url);
    static const PackageItem* GetItemByUrl(std::string_view url);

    const std::string& Name() const { return name; }
    const std::string& Id() const { return id; }
    const std::string& File() const { return file; }
    const PackageItem* GetItem(std::string_view itemName) const;
    const std::vector<std::unique_ptr<PackageItem>>& Items() const { return items; }
    std::unique_ptr<Widget> CreateItem(const PackageItem& item) const;

private:
    friend class PackageBuilder;
    std::string name, id, file;
    std::vector<std::unique_ptr<PackageItem>> items;
};

// Maps item URLs to the classes that the package makes for them (the game's bindings).
class ObjectFactory {
public:
    using Creator = std::function<std::unique_ptr<Widget>()>;
    static void SetPackageItemExtension(const std::string& url, Creator creator);
    static bool HasExtension(std::string_view url);
    static void Clear();
    // A new widget of the base class of a kind.
    static std::unique_ptr<Widget> NewObject(ObjectKind kind);
};

}  // namespace gui
