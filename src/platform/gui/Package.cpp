#include "platform/gui/Package.h"

#include <limits>
#include <map>

#include "platform/engine/Assets.h"
#include "platform/engine/JsonNumbers.h"
#include "platform/engine/Log.h"
#include "platform/gui/Controls.h"
#include "platform/gui/TextField.h"
#include "platform/gui/Widgets.h"
#include "platform/gui/Window.h"

namespace gui {
namespace {

using nlohmann::json;
constexpr int MaxNesting = 16;
// The most cells a list may be authored with, and the most widgets one item may make (lists of
// items with lists multiply): bounds far above any screen, below what would exhaust memory.
constexpr int MaxListItems = 1000;
constexpr int MaxWidgetsPerItem = 20000;
// Page indexes and columns only need to fit an int: a page that does not exist selects nothing.
constexpr std::pair<int, int> AnyInt{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};

// Held by pointer so that a package keeps its address when the list grows; its items and the
// callers refer to it by that address.
std::vector<std::unique_ptr<Package>>& Packages() {
    static std::vector<std::unique_ptr<Package>> packages;
    return packages;
}

// Creators by item URL. The transparent comparison lets a string_view be looked up without making
// a string first.
std::map<std::string, ObjectFactory::Creator, std::less<>>& Extensions() {
    static std::map<std::string, ObjectFactory::Creator, std::less<>> extensions;
    return extensions;
}

// Ends the build by throwing; [[noreturn]] lets functions such as AlignOf finish with a call to it
// instead of a return value.
[[noreturn]] void Fail(const std::string& where, const std::string& problem) {
    throw engine::AssetError(where + ": " + problem);
}

// A number that must fit a float; a value beyond it is an authoring fault, not a wrap.
float FloatOf(const json& value, const std::string& key, const std::string& where) {
    if (const char* problem = engine::FloatProblem(value)) Fail(where, "'" + key + "': " + problem);
    return value.get<float>();
}

float Num(const json& spec, const char* key, float fallback, const std::string& where) {
    auto it = spec.find(key);
    if (it == spec.end()) return fallback;
    if (!it->is_number()) Fail(where, std::string("'") + key + "' must be a number");
    return FloatOf(*it, key, where);
}

// A whole number that must fit an int and lie in [min, max].
int IntOf(const json& value, const std::string& key, int min, int max, const std::string& where) {
    if (const char* problem = engine::Int32Problem(value)) Fail(where, "'" + key + "': " + problem);
    const int n = value.get<int>();
    if (n < min || n > max)
        Fail(where, "'" + key + "' must be from " + std::to_string(min) + " to " + std::to_string(max));
    return n;
}

int Int(const json& spec, const char* key, int fallback, int min, int max, const std::string& where) {
    auto it = spec.find(key);
    if (it == spec.end()) return fallback;
    return IntOf(*it, key, min, max, where);
}

bool Flag(const json& spec, const char* key, bool fallback, const std::string& where) {
    auto it = spec.find(key);
    if (it == spec.end()) return fallback;
    if (!it->is_boolean()) Fail(where, std::string("'") + key + "' must be true or false");
    return it->get<bool>();
}

std::string Str(const json& spec, const char* key, const std::string& fallback, const std::string& where) {
    auto it = spec.find(key);
    if (it == spec.end()) return fallback;
    if (!it->is_string()) Fail(where, std::string("'") + key + "' must be a text");
    return it->get<std::string>();
}

bool Pair(const json& spec, const char* key, float& a, float& b, const std::string& where) {
    auto it = spec.find(key);
    if (it == spec.end()) return false;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        Fail(where, std::string("'") + key + "' must be two numbers");
    a = FloatOf((*it)[0], key, where);
    b = FloatOf((*it)[1], key, where);
    return true;
}

// The member of an object, or an empty list when it has none (read in place, not copied).
const json& MemberOrEmpty(const json& object, const char* key) {
    static const json empty = json::array();
    auto it = object.find(key);
    return it == object.end() ? empty : *it;
}

Color ColorOf(const json& spec, const char* key, Color fallback, const std::string& where) {
    // An empty text counts as missing here, as it does in AlignOf and VAlignOf, and keeps the
    // fallback.
    const std::string text = Str(spec, key, "", where);
    if (text.empty()) return fallback;
    Color c;
    if (!Color::Parse(text, c))
        Fail(where, std::string("'") + key + "' must be a colour like #RRGGBB, not '" + text + "'");
    return c;
}

AlignType AlignOf(const json& spec, const std::string& where, AlignType fallback) {
    const std::string a = Str(spec, "align", "", where);
    if (a.empty()) return fallback;
    if (a == "left") return AlignType::Left;
    if (a == "center") return AlignType::Center;
    if (a == "right") return AlignType::Right;
    Fail(where, "'align' must be left, center or right");
}

VertAlignType VAlignOf(const json& spec, const std::string& where, VertAlignType fallback) {
    const std::string a = Str(spec, "valign", "", where);
    if (a.empty()) return fallback;
    if (a == "top") return VertAlignType::Top;
    if (a == "middle") return VertAlignType::Middle;
    if (a == "bottom") return VertAlignType::Bottom;
    Fail(where, "'valign' must be top, middle or bottom");
}

// There is no fallback: a missing kind goes to ParseKind as an empty text, and what ParseKind
// refuses is a fault.
ObjectKind KindOf(const json& spec, const std::string& where) {
    const std::string k = Str(spec, "kind", "", where);
    ObjectKind kind;
    if (!ParseKind(k, kind)) Fail(where, "unknown kind '" + k + "'");
    return kind;
}

Ease EaseOf(const std::string& name, const std::string& where) {
    static const std::map<std::string, Ease, std::less<>> eases{
        {"linear", Ease::Linear},       {"quadIn", Ease::QuadIn},   {"quadOut", Ease::QuadOut},
        {"quadInOut", Ease::QuadInOut}, {"backOut", Ease::BackOut}, {"sineOut", Ease::SineOut}};
    auto it = eases.find(name);
    if (it == eases.end()) Fail(where, "unknown ease '" + name + "'");
    return it->second;
}

}  // namespace

// Builds widgets from item definitions; every authoring fault raises AssetError naming the
// place.
class PackageBuilder {
public:
    // Keeps a reference to the package, so a builder must not outlive it. With useExtensions
    // false, registered classes are ignored; AddPackage uses that for its trial build.
    PackageBuilder(const Package& package_, bool useExtensions_)
        : package(package_), useExtensions(useExtensions_) {}

    // The package's name, id and items (name, id, kind and URL of each).
    static void ReadItems(json& document, Package& package) {
        const std::string& file = package.file;
        if (!document.is_object()) Fail(file, "a package must be a JSON object");
        package.name = Str(document, "name", "", file);
        package.id = Str(document, "id", "", file);
        if (package.name.empty() || package.id.empty()) Fail(file, "a package needs a 'name' and an 'id'");
        auto items = document.find("items");
        if (items == document.end() || !items->is_array()) Fail(file, "'items' must be a list");
        for (json& given : *items) {
            auto item = std::make_unique<PackageItem>();
            item->owner = &package;
            item->definition = std::move(given);  // the document is the load's own
            const json& def = item->definition;
            item->name = Str(def, "name", "", file);
            const std::string where = file + ": item '" + item->name + "'";
            item->id = Str(def, "id", "", where);
            if (item->name.empty() || item->id.empty()) Fail(where, "an item needs a 'name' and an 'id'");
            if (package.GetItem(item->name)) Fail(where, "the package has two items of this name");
            item->kind = KindOf(def, where);
            item->url = "ui://" + package.id + item->id;
            package.items.push_back(std::move(item));
        }
    }

    // What an item's children, controllers and transitions are, once every item is known.
    static void DescribeChildren(const Package& package, PackageItem& item) {
        const std::string where = package.file + ": item '" + item.name + "'";
        for (const json& c : MemberOrEmpty(item.definition, "controllers"))
            item.controllers.push_back(c.value("name", ""));
        for (const json& t : MemberOrEmpty(item.definition, "transitions"))
            item.transitions.push_back(t.value("name", ""));
        int index = 0;
        for (const json& spec : MemberOrEmpty(item.definition, "children")) {
            const std::string here = where + " child " + std::to_string(index++);
            PackageItem::Child child;
            child.name = Str(spec, "name", "", here);
            child.src = Str(spec, "src", "", here);
            child.kind =
                child.src.empty() ? KindOf(spec, here) : InstanceKind(package, spec, child.src, here);
            item.children.push_back(child);
        }
    }

    std::unique_ptr<Widget> Build(const PackageItem& item, int depth) const {
        const std::string where = package.file + ": item '" + item.name + "'";
        if (depth > MaxNesting) Fail(where, "items nest too deeply (an item contains itself?)");
        if (depth == 0) {
            widgetsMade = 0;
            building = &item;
        }
        CountWidget();
        std::unique_ptr<Widget> w;
        if (useExtensions) {
            auto& ext = Extensions();
            if (auto it = ext.find(item.url); it != ext.end()) {
                w = it->second();
                if (w && !KindIsA(w->Kind(), item.kind)) {
                    engine::Log::Error(where + ": the class registered for " + item.url + " is a " +
                                       std::string(KindName(w->Kind())) + ", the item a " +
                                       std::string(KindName(item.kind)) + "; using the plain kind");
                    w.reset();
                }
            }
        }
        if (!w) w = ObjectFactory::NewObject(item.kind);
        w->resourceUrl = item.url;
        w->itemName = item.name;
        w->name = item.name;
        const json& def = item.definition;
        float width = 100, height = 100;
        Pair(def, "size", width, height, where);
        w->SetSize(width, height);
        if (auto* c = dynamic_cast<Component*>(w.get())) BuildContent(*c, def, where, depth);
        ApplyProps(*w, def, where);
        if (auto* c = dynamic_cast<Component*>(w.get())) c->ConstructFromResource();
        return w;
    }

private:
    // The kind of an instance of the item `src`; a kind written beside it must agree.
    static ObjectKind InstanceKind(const Package& package, const json& spec, const std::string& src,
                                   const std::string& where) {
        // Called while the children are described, so an unknown src or a kind that disagrees is
        // reported before the trial build starts.
        const PackageItem* item = package.GetItem(src);
        if (!item) Fail(where, "names the item '" + src + "', which the package does not have");
        if (spec.contains("kind") && KindOf(spec, where) != item->kind)
            Fail(where, "is a " + std::string(KindName(item->kind)) + " (item '" + src + "'), not a " +
                            Str(spec, "kind", "", where));
        return item->kind;
    }

    void BuildContent(Component& c, const json& def, const std::string& where, int depth) const {
        if (auto it = def.find("controllers"); it != def.end()) {
            if (!it->is_array()) Fail(where, "'controllers' must be a list");
            for (const json& spec : *it) {
                const std::string n = Str(spec, "name", "", where);
                std::vector<std::string> pages;
                if (auto p = spec.find("pages"); p != spec.end() && p->is_array()) {
                    for (const json& page : *p)
                        pages.push_back(page.is_string() ? page.get<std::string>() : "");
                }
                if (n.empty() || pages.empty()) Fail(where, "a controller needs a name and pages");
                auto& added = c.AddController(std::make_unique<Controller>(n, pages));
                added.SetSelectedIndex(Int(spec, "selected", 0, AnyInt.first, AnyInt.second, where));
            }
        }
        if (auto it = def.find("children"); it != def.end()) {
            if (!it->is_array()) Fail(where, "'children' must be a list");
            int index = 0;
            for (const json& spec : *it) {
                c.AddChild(BuildChild(spec, where + " child " + std::to_string(index), depth));
                ++index;
            }
        }
        for (int i = 0; i < c.NumControllers(); ++i)
            c.ApplyPositionGears(*c.GetControllerAt(i));
        if (auto it = def.find("transitions"); it != def.end()) {
            if (!it->is_array()) Fail(where, "'transitions' must be a list");
            for (const json& spec : *it)
                c.AddTransition(BuildTransition(spec, where));
        }
    }

    // The target stays a name here; whether the component has such a child is not checked.
    std::unique_ptr<Transition> BuildTransition(const json& spec, const std::string& where) const {
        auto t = std::make_unique<Transition>(Str(spec, "name", "", where));
        const std::string here = where + " transition '" + t->name + "'";
        auto items = spec.find("items");
        if (items == spec.end() || !items->is_array()) Fail(here, "'items' must be a list");
        for (const json& i : *items) {
            TransitionItem item;
            item.target = Str(i, "target", "", here);
            const std::string type = Str(i, "type", "alpha", here);
            // Fail throws, so the Alpha after the comma is never used; it only gives the
            // expression a type.
            item.property = type == "xy"      ? TweenProperty::XY
                            : type == "scale" ? TweenProperty::Scale
                            : type == "alpha"
                                ? TweenProperty::Alpha
                                : (Fail(here, "unknown type '" + type + "'"), TweenProperty::Alpha);
            item.time = Num(i, "time", 0, here);
            item.duration = Num(i, "duration", 0, here);
            item.ease = EaseOf(Str(i, "ease", "linear", here), here);
            // Alpha uses the first slot only and runs from 1 to 1 unless told otherwise. Position
            // and scale have no default and need both pairs.
            if (item.property == TweenProperty::Alpha) {
                item.from[0] = Num(i, "from", 1, here);
                item.to[0] = Num(i, "to", 1, here);
            } else {
                if (!Pair(i, "from", item.from[0], item.from[1], here) ||
                    !Pair(i, "to", item.to[0], item.to[1], here))
                    Fail(here, "'from' and 'to' must be two numbers");
            }
            t->items.push_back(item);
        }
        return t;
    }

    std::unique_ptr<Widget> BuildChild(const json& spec, const std::string& where, int depth) const {
        if (!spec.is_object()) Fail(where, "must be an object");
        std::unique_ptr<Widget> w;
        const std::string src = Str(spec, "src", "", where);
        if (!src.empty()) {
            const PackageItem* item = package.GetItem(src);
            if (!item) Fail(where, "names the item '" + src + "', which the package does not have");
            w = Build(*item, depth + 1);
            ApplyInstancePages(*w, spec, where);
        } else {
            CountWidget();
            w = ObjectFactory::NewObject(KindOf(spec, where));
            if (auto* c = dynamic_cast<Component*>(w.get())) BuildContent(*c, spec, where, depth + 1);
        }
        ApplyPlacement(*w, spec, where);
        ApplyGears(*w, spec, where);
        ApplyProps(*w, spec, where);
        if (src.empty()) {
            if (auto* c = dynamic_cast<Component*>(w.get())) c->ConstructFromResource();
        }
        return w;
    }

    // One more widget for the item being built; an authoring fault beyond the bound.
    void CountWidget() const {
        if (++widgetsMade <= MaxWidgetsPerItem) return;
        Fail(package.file + ": item '" + (building ? building->name : std::string()) + "'",
             "makes more than " + std::to_string(MaxWidgetsPerItem) + " widgets (lists of lists?)");
    }

    // Name, place, size, look and flags of a child in its parent.
    static void ApplyPlacement(Widget& w, const json& spec, const std::string& where) {
        // Replaces the item's name that Build put there; a child without a name ends up with an
        // empty one.
        w.name = Str(spec, "name", "", where);
        float a = 0, b = 0;
        if (Pair(spec, "xy", a, b, where)) w.SetPosition(a, b);
        if (Pair(spec, "size", a, b, where)) w.SetSize(a, b);
        if (Pair(spec, "pivot", a, b, where)) w.SetPivot(a, b);
        if (Pair(spec, "scale", a, b, where)) w.SetScale(a, b);
        // Alpha and visible go back to 1 and true when left out, whereas touchable keeps the
        // widget's present state, so a kind that starts untouchable stays so.
        w.SetAlpha(Num(spec, "alpha", 1, where));
        w.SetVisible(Flag(spec, "visible", true, where));
        w.SetTouchable(Flag(spec, "touchable", w.Touchable(), where));
        w.group = Str(spec, "group", "", where);
        const std::string relate = Str(spec, "relate", "", where);
        // "size" sets both flags, "width" and "height" one each. Another word sets neither, which
        // the check below takes as the sign of a bad value.
        if (relate == "size" || relate == "width") w.relateWidth = true;
        if (relate == "size" || relate == "height") w.relateHeight = true;
        if (!relate.empty() && !w.relateWidth && !w.relateHeight)
            Fail(where, "'relate' must be size, width or height");
    }

    // The pages of the parent's controllers on which the child shows ("gear") and where it
    // stands on each page ("gearXY").
    static void ApplyGears(Widget& w, const json& spec, const std::string& where) {
        if (auto g = spec.find("gearXY"); g != spec.end()) {
            if (!g->is_object()) Fail(where, "'gearXY' must map controller names to positions per page");
            for (auto& [controller, list] : g->items()) {
                std::vector<Vec2> positions;
                if (!list.is_array()) Fail(where, "the positions of a gearXY must be a list");
                for (const json& p : list) {
                    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                        Fail(where, "each gearXY position must be two numbers");
                    positions.push_back({FloatOf(p[0], "gearXY", where), FloatOf(p[1], "gearXY", where)});
                }
                w.positionGears.emplace_back(controller, positions);
            }
        }
        if (auto g = spec.find("gear"); g != spec.end()) {
            if (!g->is_object()) Fail(where, "'gear' must map controller names to page lists");
            for (auto& [controller, pages] : g->items()) {
                std::vector<int> on;
                if (!pages.is_array()) Fail(where, "the pages of a gear must be a list of page indexes");
                for (const json& p : pages) {
                    if (!p.is_number_integer()) Fail(where, "the pages of a gear must be page indexes");
                    on.push_back(IntOf(p, "gear", AnyInt.first, AnyInt.second, where));
                }
                w.gears.emplace_back(controller, on);
            }
        }
    }

    // An instance of an item may choose the pages of the item's own controllers.
    static void ApplyInstancePages(Widget& w, const json& spec, const std::string& where) {
        auto p = spec.find("pages");
        if (p == spec.end()) return;
        auto* c = dynamic_cast<Component*>(&w);
        if (!p->is_object() || !c)
            Fail(where, "'pages' must map the item's controller names to page indexes");
        for (auto& [controller, page] : p->items()) {
            Controller* ctrl = c->GetController(controller);
            if (!ctrl || !page.is_number_integer())
                Fail(where, "'pages' names no controller '" + controller + "' of the item");
            ctrl->SetSelectedIndex(IntOf(page, "pages", AnyInt.first, AnyInt.second, where));
        }
    }

    // The properties of the widget's kind.
    void ApplyProps(Widget& w, const json& spec, const std::string& where) const {
        // Applied to all component kinds before the switch, since buttons, lists and bars have
        // these two settings as well.
        if (auto* c = dynamic_cast<Component*>(&w)) {
            c->opaque = Flag(spec, "opaque", c->opaque, where);
            c->SetBatchingEnabled(Flag(spec, "batching", c->BatchingEnabled(), where));
        }
        // The casts below rely on Kind() telling the widget's real class, so a class that reports
        // one of these kinds must derive from the type it is cast to. The helpers pass the present
        // value as the fallback, which lets them run once for an item and again for its instance.
        switch (w.Kind()) {
            case ObjectKind::Graph:
                return ApplyGraph(static_cast<Graph&>(w), spec, where);
            case ObjectKind::Image:
                return ApplyImage(static_cast<Image&>(w), spec, where);
            case ObjectKind::Text:
            case ObjectKind::RichText:
                return ApplyText(static_cast<TextField&>(w), spec, where);
            case ObjectKind::Loader:
                return ApplyLoader(static_cast<Loader&>(w), spec, where);
            case ObjectKind::Button:
                return ApplyButton(static_cast<Button&>(w), spec, where);
            case ObjectKind::List:
                return ApplyList(static_cast<List&>(w), spec, where);
            case ObjectKind::ProgressBar:
            case ObjectKind::Slider:
                return ApplyBar(static_cast<ProgressBar&>(w), spec, where);
            default:
                return;
        }
    }

    static void ApplyGraph(Graph& g, const json& spec, const std::string& where) {
        // A missing shape leaves the present one, so an instance can change just the colours of a
        // graph.
        const std::string shape = Str(spec, "shape", "", where);
        if (shape == "rect")
            g.shape = ShapeType::Rect;
        else if (shape == "ellipse")
            g.shape = ShapeType::Ellipse;
        else if (shape == "empty")
            g.shape = ShapeType::Empty;
        else if (!shape.empty())
            Fail(where, "'shape' must be rect, ellipse or empty");
        g.fillColor = ColorOf(spec, "fill", g.fillColor, where);
        g.lineColor = ColorOf(spec, "line", g.lineColor, where);
        g.lineSize = Num(spec, "lineSize", g.lineSize, where);
        g.cornerRadius = Num(spec, "radius", g.cornerRadius, where);
    }

    static void ApplyImage(Image& img, const json& spec, const std::string& where) {
        const std::string file = Str(spec, "file", "", where);
        // Loaded only when a file is named, so an instance that changes the tint keeps the item's
        // texture.
        if (!file.empty()) img.texture = Texture::FromFile(engine::Assets::Path(file));
        img.color = ColorOf(spec, "color", img.color, where);
    }

    static void ApplyLoader(Loader& l, const json& spec, const std::string& where) {
        const std::string url = Str(spec, "url", "", where);
        if (!url.empty()) l.SetUrl(url);
        l.align = AlignOf(spec, where, l.align);
        l.verticalAlign = VAlignOf(spec, where, l.verticalAlign);
        const std::string fill = Str(spec, "fill", "", where);
        if (fill == "none")
            l.fill = FillType::None;
        else if (fill == "scale")
            l.fill = FillType::Scale;
        else if (fill == "scaleFree")
            l.fill = FillType::ScaleFree;
        else if (!fill.empty())
            Fail(where, "'fill' must be none, scale or scaleFree");
        l.color = ColorOf(spec, "color", l.color, where);
    }

    static void ApplyButton(Button& b, const json& spec, const std::string& where) {
        // Tested with contains because a fallback of "" would wipe the title the item gave; an
        // explicit empty text still clears it.
        if (spec.contains("title")) b.SetTitle(Str(spec, "title", "", where));
        if (spec.contains("icon")) {
            // A button without an "icon" child ignores the key without a fault, and titleColor
            // does the same when there is no "title" text.
            if (auto* icon = b.GetChild<Loader>("icon")) icon->SetUrl(Str(spec, "icon", "", where));
        }
        if (spec.contains("titleColor")) {
            if (auto* t = b.GetChild<TextField>("title"))
                t->color = ColorOf(spec, "titleColor", t->color, where);
        }
    }

    // A list's layout and its item; with "numItems", that many items are made now.
    void ApplyList(List& list, const json& spec, const std::string& where) const {
        list.defaultItem = Str(spec, "item", list.defaultItem, where);
        list.columns = Int(spec, "columns", list.columns, AnyInt.first, AnyInt.second, where);
        list.columnGap = Num(spec, "columnGap", list.columnGap, where);
        list.lineGap = Num(spec, "lineGap", list.lineGap, where);
        if (!list.defaultItem.empty()) {
            if (!package.GetItem(list.defaultItem))
                Fail(where, "the list's item '" + list.defaultItem + "' is not in the package");
            const std::string pkg = package.name, item = list.defaultItem;
            list.itemFactory = [pkg, item] { return Package::CreateObject(pkg, item); };
        }
        if (!spec.contains("numItems")) return;
        const int n = Int(spec, "numItems", 0, 0, MaxListItems, where);
        const PackageItem* item = package.GetItem(list.defaultItem);
        if (!item && n > 0) Fail(where, "a list with items needs its 'item'");
        while (list.NumChildren() > n)
            list.RemoveChild(*list.GetChildAt(list.NumChildren() - 1));
        while (list.NumChildren() < n)
            list.AddChild(Build(*item, 1));
        list.EnsureBoundsCorrect();
    }

    static void ApplyBar(ProgressBar& bar, const json& spec, const std::string& where) {
        // The setters are called only for keys that are present, so an instance that gives just a
        // value keeps the limits of its item. Sliders come through here too.
        if (spec.contains("min")) bar.SetMin(Num(spec, "min", 0, where));
        if (spec.contains("max")) bar.SetMax(Num(spec, "max", 100, where));
        if (spec.contains("value")) bar.SetValue(Num(spec, "value", 0, where));
        bar.showPercent = Flag(spec, "percent", bar.showPercent, where);
    }

    static void ApplyText(TextField& t, const json& spec, const std::string& where) {
        if (spec.contains("text")) t.SetText(Str(spec, "text", "", where));
        t.fontSize = Num(spec, "fontSize", t.fontSize, where);
        t.color = ColorOf(spec, "color", t.color, where);
        t.bold = Flag(spec, "bold", t.bold, where);
        t.align = AlignOf(spec, where, t.align);
        t.verticalAlign = VAlignOf(spec, where, t.verticalAlign);
        t.singleLine = Flag(spec, "singleLine", t.singleLine, where);
        t.lineSpacing = Num(spec, "lineSpacing", t.lineSpacing, where);
        t.strokeSize = Num(spec, "stroke", t.strokeSize, where);
        t.strokeColor = ColorOf(spec, "strokeColor", t.strokeColor, where);
        t.templateVars = Flag(spec, "vars", t.templateVars, where);
        // Plain and rich text share this function; the cast picks out the rich ones, the only ones
        // with a link colour.
        if (auto* rich = dynamic_cast<RichTextField*>(&t))
            rich->linkColor = ColorOf(spec, "linkColor", rich->linkColor, where);
    }

    const Package& package;
    bool useExtensions;
    // The widgets made so far for the item being built, its children and list cells included.
    mutable int widgetsMade = 0;
    mutable const PackageItem* building = nullptr;
};

Package* Package::AddPackage(std::string_view relativePath, CheckBuild check) {
    const std::string file(relativePath);
    try {
        const std::string text = engine::Assets::ReadText(relativePath);
        return AddPackage(json::parse(text, nullptr, true, true), file, check);
    } catch (const json::exception& e) {
        engine::Log::Error(file + ": not a valid package: " + e.what());
    } catch (const engine::AssetError& e) {
        engine::Log::Error(e.what());
    }
    return nullptr;
}

Package* Package::AddPackage(nlohmann::json document, std::string file, CheckBuild check) {
    try {
        auto package = std::make_unique<Package>();
        package->file = file;
        PackageBuilder::ReadItems(document, *package);
        for (auto& item : package->items)
            PackageBuilder::DescribeChildren(*package, *item);
        // Every item is built once, so that a fault shows now and not when a window opens.
        PackageBuilder builder(*package, check == CheckBuild::RegisteredClasses);
        for (auto& item : package->items)
            builder.Build(*item, 0);
        RemovePackage(package->name);
        Packages().push_back(std::move(package));
        return Packages().back().get();
    } catch (const engine::AssetError& e) {
        engine::Log::Error(e.what());
    } catch (const json::exception& e) {
        engine::Log::Error(file + ": not a valid package: " + e.what());
    }
    return nullptr;
}

Package* Package::GetByName(std::string_view packageName) {
    for (auto& p : Packages()) {
        if (p->name == packageName) return p.get();
    }
    return nullptr;
}

// Ids are not compared when a package is added; if two share one, the earlier in the list is
// found.
Package* Package::GetById(std::string_view packageId) {
    for (auto& p : Packages()) {
        if (p->id == packageId) return p.get();
    }
    return nullptr;
}

void Package::RemovePackage(std::string_view packageName) {
    // The name must not be a view into the package being removed, because that text is destroyed
    // while the list is still being compared. AddPackage passes the name of the new package, which
    // is not in the list yet.
    std::erase_if(Packages(), [&](const std::unique_ptr<Package>& p) { return p->name == packageName; });
}

void Package::RemoveAllPackages() {
    Packages().clear();
}

// A search from the front that returns null when nothing matches; the pointer is good as long as
// the package is.
const PackageItem* Package::GetItem(std::string_view itemName) const {
    for (auto& i : items) {
        if (i->name == itemName) return i.get();
    }
    return nullptr;
}

// Searches all packages, as the URL is not split into its two ids.
const PackageItem* Package::GetItemByUrl(std::string_view url) {
    for (auto& p : Packages()) {
        for (auto& i : p->items) {
            if (i->url == url) return i.get();
        }
    }
    return nullptr;
}

std::unique_ptr<Widget> Package::CreateItem(const PackageItem& item) const {
    try {
        // Starts at depth 0 with extensions on, unlike the trial build, so a registered class is
        // used for this item and for the items nested in it.
        return PackageBuilder(*this, true).Build(item, 0);
    } catch (const engine::AssetError& e) {
        engine::Log::Error(e.what());
    }
    return nullptr;
}

std::unique_ptr<Widget> Package::CreateObject(std::string_view packageName, std::string_view itemName) {
    Package* p = GetByName(packageName);
    if (!p) {
        engine::Log::Error("gui: no UI package named '" + std::string(packageName) + "'");
        return nullptr;
    }
    const PackageItem* item = p->GetItem(itemName);
    if (!item) {
        engine::Log::Error(p->file + ": no item named '" + std::string(itemName) + "'");
        return nullptr;
    }
    return p->CreateItem(*item);
}

// The item's owner does the building, so that src names inside the item are looked up in its own
// package.
std::unique_ptr<Widget> Package::CreateObjectFromUrl(std::string_view url) {
    const PackageItem* item = GetItemByUrl(url);
    if (!item) {
        engine::Log::Error("gui: no package item at " + std::string(url));
        return nullptr;
    }
    return item->owner->CreateItem(*item);
}

void ObjectFactory::SetPackageItemExtension(const std::string& url, Creator creator) {
    // A second creator for the same URL replaces the first. Widgets that already exist are not
    // affected, and the URL need not belong to a loaded package.
    Extensions()[url] = std::move(creator);
}

bool ObjectFactory::HasExtension(std::string_view url) {
    return Extensions().find(url) != Extensions().end();
}

void ObjectFactory::Clear() {
    Extensions().clear();
}

// Makes a bare widget of the kind; sizes, children and properties are added by PackageBuilder.
std::unique_ptr<Widget> ObjectFactory::NewObject(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::Graph:
            return std::make_unique<Graph>();
        case ObjectKind::Image:
            return std::make_unique<Image>();
        case ObjectKind::Text:
            return std::make_unique<TextField>();
        case ObjectKind::RichText:
            return std::make_unique<RichTextField>();
        case ObjectKind::Loader:
            return std::make_unique<Loader>();
        case ObjectKind::Group:
            return std::make_unique<Group>();
        case ObjectKind::Component:
            return std::make_unique<Component>();
        case ObjectKind::Button:
            return std::make_unique<Button>();
        case ObjectKind::List:
            return std::make_unique<List>();
        case ObjectKind::ProgressBar:
            return std::make_unique<ProgressBar>();
        case ObjectKind::Slider:
            return std::make_unique<Slider>();
    }
    // Reached only by a value outside the cases above; the caller then still gets a widget and not
    // null.
    return std::make_unique<Component>();
}

}  // namespace gui
