// The scene and template reader, in four parts:
//   messages and values   failures naming the file, object, component and field; numbers,
//                         rotations, colours and reference paths as the file writes them
//   Parser: values        a field's value by its kind (references, templates, bindings, lists)
//   Parser: objects       components, objects and their children, templates inlined and patched
//   Parser: checks        after the whole file: references resolve, bindings name real operations
//   entry points          parseSceneText, readSceneFile, readTemplateFile
#include "engine/scene/SceneLoader.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/data/JsonReader.h"

namespace siren {

using json = JsonValue;

namespace {

// Limits how deep templates may be inlined in one another; one that contains itself would
// otherwise recurse until the stack ran out. The file being read has depth 0, and inlining is
// refused from depth 16 on.
constexpr int kMaxTemplateDepth = 16;

// Thrown by fail to leave the recursive parsing at once, and caught in parseSceneText, which turns
// it into the error text. It does not derive from std::exception and so needs a handler of its
// own.
struct LoadFailure {
    std::string message;
};

// What a parser knows about the file it reads. isTemplate decides how reference paths are
// understood, and depth counts the templates being inlined around this file.
struct Context {
    std::string file;
    std::filesystem::path assetRoot;
    bool isTemplate = false;
    int depth = 0;
};

// Names and keys from the file are part of `where` and `what`: the message is made printable whole.
[[noreturn]] void fail(const Context& ctx, const std::string& where, const std::string& what) {
    // Goes from the outside in, for example "scenes/town.json: object 'Car': unknown key
    // 'colour'"; an empty `where` leaves out the middle part.
    std::string msg = ctx.file + ": ";
    if (!where.empty()) msg += where + ": ";
    msg += what;
    throw LoadFailure{printableForLog(msg, 1000)};
}

// The whole text as JSON; too deep a nesting is refused here, before anything recurses over it.
json parseText(const Context& ctx, std::string_view text) {
    json j;
    JsonSyntaxError error;
    if (!parseJson(text, j, error)) fail(ctx, "", error.message());
    return j;
}

std::string objectWhere(const std::string& path) { return "object '" + path + "'"; }

std::string fieldWhere(const std::string& path, const std::string& type, const std::string& field) {
    // The text ends in a quote, which indexed looks for when it puts a list position inside the
    // field's name.
    return objectWhere(path) + ": component '" + type + "': field '" + field + "'";
}

// Member `key` of an object, or nullptr.
const json* member(const json& j, const char* key) { return j.find(key); }

float number(const Context& ctx, const std::string& where, const json& j) {
    float f = 0;
    std::string why;
    if (!readJsonFloat(j, f, why)) fail(ctx, where, why);
    return f;
}

// Reads minN to maxN numbers. Places the list does not fill stay 0, so a caller that accepts 3 or
// 4 must look at the item count to tell a missing fourth number from a written 0. maxN may not
// exceed 4, the size of the result.
Vec4 numbers(const Context& ctx, const std::string& where, const json& j, size_t minN, size_t maxN) {
    if (!j.isArray() || j.items().size() < minN || j.items().size() > maxN) {
        std::string want = minN == maxN ? std::to_string(minN) : std::to_string(minN) + " to " + std::to_string(maxN);
        fail(ctx, where, "expected a list of " + want + " numbers, found " +
                             (j.isArray() ? "a list of " + std::to_string(j.items().size()) : std::string(jsonTypeName(j))));
    }
    Vec4 v(0);
    for (size_t k = 0; k < j.items().size(); ++k) v[int(k)] = number(ctx, where, j.items()[k]);
    return v;
}

Quat rotationValue(const Context& ctx, const std::string& where, const json& j) {
    Vec4 v = numbers(ctx, where, j, 3, 4);
    // The item count picks the meaning: three numbers are Euler angles in degrees, four are a
    // quaternion.
    if (j.items().size() == 3) return eulerDegrees(Vec3(v));
    // The file writes x, y, z, w while the constructor takes w first: [0, 0, 0, 1] becomes Quat(1,
    // 0, 0, 0), no rotation.
    Quat q(v.w, v.x, v.y, v.z);
    float len = glm::length(q);
    // Dividing by a length near zero would give infinite or NaN components. Other lengths are
    // accepted and brought to one, so [0, 0, 0, 2] also means no rotation.
    if (len < 1e-6f) fail(ctx, where, "quaternion of zero length");
    return q / len;
}

Color colorValue(const Context& ctx, const std::string& where, const json& j) {
    if (j.isString()) {
        float c[4];
        if (parseHexColor(j.asString(), c)) return {c[0], c[1], c[2], c[3]};
        fail(ctx, where, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found the text \"" + printableForLog(j.asString(), 40) + "\"");
    }
    Vec4 v = numbers(ctx, where, j, 3, 4);
    // With three numbers v.w is 0, which would make the colour fully transparent, so alpha is set
    // to 1 instead.
    return {v.x, v.y, v.z, j.items().size() == 4 ? v.w : 1.0f};
}

// A reference path as written; in a template it is relative to the root ("." = the root).
std::string refPath(const Context& ctx, const std::string& where, const json& j, const std::string& unitRoot) {
    const json* ref = member(j, "ref");
    if (!ref || !ref->isString())
        fail(ctx, where, "expected a reference {\"ref\": \"Path/To/Object\"} or null, found " + std::string(jsonTypeName(j)));
    std::string p = ref->asString();
    if (ctx.isTemplate) {
        // With the root "Car", both "" and "." give "Car", while "Wheel" and "./Wheel" both give
        // "Car/Wheel". The result is absolute within the template, the form the later checks look
        // up.
        if (p.empty() || p == ".") return unitRoot;
        if (p.rfind("./", 0) == 0) p = p.substr(2);
        return unitRoot + "/" + p;
    }
    // Only scenes get here. Their paths are kept as written and must start with a root object's
    // name.
    if (p.empty()) fail(ctx, where, "empty reference path");
    return p;
}

// "field 'list'" + item 2 -> "field 'list[2]'"
std::string indexed(const std::string& where, size_t k) {
    std::string idx = "[" + std::to_string(k) + "]";
    if (!where.empty() && where.back() == '\'') return where.substr(0, where.size() - 1) + idx + "'";
    // A place that does not end in a quote, such as a binding's argument, gets the position at its
    // end.
    return where + idx;
}

// Reads one file in a single pass and checks its references afterwards. parseObject recurses over
// the object tree, parseComponent and parseValue fill in the fields, and each reference met on the
// way is noted in refs. Once the tree is complete, checkRefs or checkRefsScene indexes the objects
// by path and tests the noted references. An inlined template gets a Parser of its own, so its
// messages name its own file and its references are checked against its own objects.
struct Parser {
    Context ctx;
    // Set by parseObject as soon as the root's name is known, and needed by refPath for every
    // reference below it. It stays empty for a scene.
    std::string unitRoot; // template root name, for relative refs
    // For checks after the whole file is read.
    struct PendingRef {
        std::string where;
        std::string path;
        const TypeInfo* (*refType)() = nullptr; // component refs
        std::string bindingType;                 // bindings
    };
    // Filled by parseValue and emptied by checkPending. A reference may name an object that comes
    // later in the file, so it cannot be looked up when it is read.
    std::vector<PendingRef> refs;

    // A template is named by its file in assets/templates: nothing that reaches outside it.
    void checkTemplateName(const std::string& where, const std::string& name) {
        if (!isPlainAssetName(name))
            fail(ctx, where, "invalid template name '" + printableForLog(name, 60) + "' (" + kPlainAssetNameRule + ")");
    }

    // `kind` is passed apart from `f` because a list item or a binding's argument has another kind
    // than the field it stands in. `f` itself supplies the component type for references and the
    // item kind for lists.
    Value parseValue(const std::string& where, const FieldInfo& f, ValueKind kind, const json& j) {
        switch (kind) {
        case ValueKind::Bool: {
            bool b = false;
            std::string why;
            if (!readJsonBool(j, b, why)) fail(ctx, where, why);
            return Value::ofBool(b);
        }
        case ValueKind::Int: {
            int32_t v = 0;
            std::string why;
            if (!readJsonInt32(j, v, why)) fail(ctx, where, why);
            return Value::ofInt(v);
        }
        case ValueKind::Float: return Value::ofFloat(number(ctx, where, j));
        case ValueKind::String: {
            std::string text, why;
            if (!readJsonText(j, text, why)) fail(ctx, where, why);
            return Value::ofString(std::move(text));
        }
        case ValueKind::Vec2: return Value::ofVec2(Vec2(numbers(ctx, where, j, 2, 2)));
        case ValueKind::Vec3: return Value::ofVec3(Vec3(numbers(ctx, where, j, 3, 3)));
        case ValueKind::Quat: return Value::ofQuat(rotationValue(ctx, where, j));
        case ValueKind::Color: return Value::ofColor(colorValue(ctx, where, j));
        case ValueKind::Object:
        case ValueKind::Component: {
            Value v;
            v.kind = kind;
            // Null means no reference: `ref` stays empty and nothing is noted for the later check.
            if (j.isNull()) return v;
            v.ref = refPath(ctx, where, j, unitRoot);
            // An object reference only needs its path to exist; a component reference also carries
            // the type that the target must have.
            refs.push_back({where, v.ref, kind == ValueKind::Component ? f.refType : nullptr, {}});
            return v;
        }
        case ValueKind::Template: {
            // Null and an empty text both mean no template.
            if (j.isNull()) return Value::ofTemplate("");
            if (!j.isString()) fail(ctx, where, "expected a template name, found " + std::string(jsonTypeName(j)));
            const std::string& name = j.asString();
            if (!name.empty()) {
                checkTemplateName(where, name);
                // The template is only looked for, not read, so a template may name itself in such
                // a field without recursion. Its contents are checked when it is read itself.
                if (!assetExists(ctx.assetRoot / "templates" / (name + ".json")))
                    fail(ctx, where, "no template named '" + name + "' (templates/" + name + ".json)");
            }
            return Value::ofTemplate(name);
        }
        case ValueKind::Binding: {
            if (!j.isObject())
                fail(ctx, where, "expected a binding {\"target\", \"type\", \"op\"}, found " + std::string(jsonTypeName(j)));
            for (const char* key : {"target", "type", "op"})
                if (!member(j, key) || !member(j, key)->isString())
                    fail(ctx, where, std::string("binding needs a text \"") + key + "\"");
            Value v;
            v.kind = ValueKind::Binding;
            // The target is written as a plain text; wrapping it as {"ref": ...} lets refPath
            // apply the same rules as for other references.
            json targetRef = json::object();
            targetRef.set("ref", *member(j, "target"));
            v.ref = refPath(ctx, where, targetRef, unitRoot);
            v.s = member(j, "type")->asString();
            v.op = member(j, "op")->asString();
            // The type and the operation can be checked right away. Whether the target has such a
            // component is left to checkPending.
            const TypeInfo* type = TypeRegistry::find(v.s);
            if (!type) fail(ctx, where, "binding names an unknown component type '" + printableForLog(v.s, 60) + "'");
            const OpInfo* op = type->op(v.op);
            if (!op) fail(ctx, where, "unknown operation '" + printableForLog(v.op, 60) + "' on " + v.s);
            const json* arg = member(j, "arg");
            // An argument written as null counts as not given, both for operations that take one
            // and for those that do not.
            bool hasArg = arg && !arg->isNull();
            if (op->arg == ValueKind::None && hasArg)
                fail(ctx, where, "operation '" + v.op + "' of " + v.s + " takes no argument");
            if (op->arg != ValueKind::None) {
                if (!hasArg)
                    fail(ctx, where, "operation '" + v.op + "' of " + v.s + " needs an argument (" +
                                         valueKindName(op->arg) + ")");
                // The argument belongs to no field, so an empty FieldInfo takes that place and the
                // operation's declared kind decides how the text is read.
                FieldInfo dummy;
                // The argument is kept as the single item of the list, where hasRefs and
                // rewriteValue reach it like an item of any other list.
                v.list.push_back(parseValue(where + ": argument", dummy, op->arg, *arg));
            }
            refs.push_back({where, v.ref, nullptr, v.s});
            return v;
        }
        case ValueKind::List: {
            if (!j.isArray()) fail(ctx, where, "expected a list, found " + std::string(jsonTypeName(j)));
            Value v;
            v.kind = ValueKind::List;
            // The same field is passed on for each item, so items of a list of component
            // references are checked against the field's component type. A wrong third item is
            // reported as "field 'list[2]'".
            for (size_t k = 0; k < j.items().size(); ++k)
                v.list.push_back(parseValue(indexed(where, k), f, f.elemKind, j.items()[k]));
            return v;
        }
        case ValueKind::None: break;
        }
        fail(ctx, where, "field of an unsupported kind");
    }

    // Reads one component entry into `cd`. When patching, `cd` already holds the type and the
    // fields from a template, and the entry only replaces or adds to them; otherwise the type is
    // found first, since the fields are looked up in it.
    void parseComponent(const std::string& path, const json& jc, ComponentData& cd, bool patching) {
        if (!jc.isObject()) fail(ctx, objectWhere(path), "a component entry must be an object");
        if (!patching) {
            const json* type = member(jc, "type");
            if (!type || !type->isString()) fail(ctx, objectWhere(path), "a component entry needs a text \"type\"");
            const std::string& typeName = type->asString();
            cd.type = TypeRegistry::find(typeName);
            if (!cd.type) fail(ctx, objectWhere(path), "unknown component type '" + printableForLog(typeName, 60) + "'");
            // Refused here because the load check below and sample both call create without
            // testing it.
            if (!cd.type->create) fail(ctx, objectWhere(path), "component type '" + typeName + "' cannot be created");
        }
        for (const JsonMember& m : jc.members()) {
            const std::string& key = m.key;
            if (key == "type") continue;
            if (key == "enabled") {
                if (!m.value.isBool()) fail(ctx, fieldWhere(path, cd.type->name, key), "expected true or false");
                // "enabled" belongs to the component entry and not to its type, so it is stored
                // apart from the fields. A patch that leaves it out keeps the template's setting.
                cd.enabled = m.value.asBool();
                continue;
            }
            const FieldInfo* f = cd.type->field(key);
            if (!f) fail(ctx, fieldWhere(path, cd.type->name, key), "unknown field of " + cd.type->name);
            Value v = parseValue(fieldWhere(path, cd.type->name, key), *f, f->kind, m.value);
            bool replaced = false;
            // A field already present keeps its place and gets the new value whole: a patched list
            // replaces the template's list and is not joined to it. Each field thus appears at
            // most once.
            for (auto& [fi, val] : cd.fields)
                if (fi == f) {
                    val = std::move(v);
                    replaced = true;
                    break;
                }
            if (!replaced) cd.fields.emplace_back(f, std::move(v));
        }
        // Runs after all fields are in, on a temporary component. A patched component is checked
        // again with the template's values and the new ones together, since a patch can break a
        // combination that was valid before.
        if (cd.type->loadCheck) {
            // Plain values only: references are resolved when the scene is built.
            auto probe = cd.type->create();
            for (auto& [fi, val] : cd.fields)
                if (!hasRefs(val)) fi->set(*probe, val);
            std::string problem = cd.type->loadCheck(*probe, ctx.assetRoot);
            if (!problem.empty()) fail(ctx, objectWhere(path) + ": component '" + cd.type->name + "'", problem);
        }
    }

    // True when the value or an item at any depth in its lists is a reference or a binding. A
    // template value holds only a name, so it does not count.
    static bool hasRefs(const Value& v) {
        if (v.kind == ValueKind::Object || v.kind == ValueKind::Component || v.kind == ValueKind::Binding) return true;
        for (auto& e : v.list)
            if (hasRefs(e)) return true;
        return false;
    }

    // Reads one object and, through recursion, its children. The order matters: the template fills
    // `od` first, then the name settles the path, then the template's references are moved to that
    // path, and only then do the object's own keys replace or extend what the template gave.
    void parseObject(const json& j, const std::string& parentPath, ObjectData& od) {
        std::string where = parentPath.empty() ? "root object" : objectWhere(parentPath) + ": child";
        if (!j.isObject()) fail(ctx, where, "an object entry must be a JSON object");
        static const std::set<std::string, std::less<>> known = {"name", "tag", "active", "keepAcrossLoads", "lifetime",
                                                                 "position", "rotation", "scale", "components",
                                                                 "children", "template"};
        const json* name = member(j, "name");
        // Unknown keys are errors, so a misspelt "positon" is reported and not silently left at
        // its default.
        for (const JsonMember& m : j.members())
            if (!known.count(m.key)) {
                // The name has not been checked yet at this point, so "?" takes the place of one
                // that is missing or not a text.
                std::string n = name && name->isString() ? name->asString() : "?";
                fail(ctx, objectWhere(parentPath.empty() ? n : parentPath + "/" + n), "unknown key '" + m.key + "'");
            }
        std::string templateRoot;
        if (const json* t = member(j, "template")) {
            if (!t->isString()) fail(ctx, where, "\"template\" must be a template name");
            // Must come before the other keys are applied, because inlineTemplate replaces the
            // whole of `od`.
            templateRoot = inlineTemplate(t->asString(), od, where);
        }
        // Optional for an object made from a template, which then keeps the name of the template's
        // root.
        if (name) {
            if (!name->isString()) fail(ctx, where, "\"name\" must be a text");
            od.name = name->asString();
        }
        if (od.name.empty()) fail(ctx, where, "an object needs a non-empty \"name\"");
        // The slash separates names in reference paths: an object called "A/B" could not be told
        // from a child B of A.
        if (od.name.find('/') != std::string::npos) fail(ctx, objectWhere(od.name), "a name cannot contain '/'");
        std::string path = parentPath.empty() ? od.name : parentPath + "/" + od.name;
        // Only the root sets this, and it must do so before its components and children are read,
        // as refPath puts it in front of their references.
        if (ctx.isTemplate && parentPath.empty()) unitRoot = path;
        // The inlined template's references are relative to its root: make them paths of this file.
        if (!templateRoot.empty() && templateRoot != path) rewriteObject(od, templateRoot, path);
        if (const json* tag = member(j, "tag")) {
            if (!tag->isString()) fail(ctx, objectWhere(path), "\"tag\" must be a text");
            od.tag = tag->asString();
        }
        if (const json* active = member(j, "active")) {
            if (!active->isBool()) fail(ctx, objectWhere(path), "\"active\" must be true or false");
            od.active = active->asBool();
        }
        if (const json* keep = member(j, "keepAcrossLoads")) {
            if (!keep->isBool()) fail(ctx, objectWhere(path), "\"keepAcrossLoads\" must be true or false");
            od.keepAcrossLoads = keep->asBool();
        }
        if (const json* lifetime = member(j, "lifetime")) {
            // Anything but a text becomes "", which matches no name below and ends in the error.
            std::string l = lifetime->isString() ? lifetime->asString() : "";
            if (l == "scene") od.lifetime = Lifetime::Scene;
            else if (l == "ambient") od.lifetime = Lifetime::Ambient;
            else if (l == "mission") od.lifetime = Lifetime::Mission;
            else if (l == "player") od.lifetime = Lifetime::Player;
            else fail(ctx, objectWhere(path), "\"lifetime\" must be \"scene\", \"ambient\", \"mission\" or \"player\"");
        }
        // From here on a key that is left out keeps the template's value, or the default when
        // there is no template.
        if (const json* pos = member(j, "position")) od.position = Vec3(numbers(ctx, objectWhere(path) + ": position", *pos, 3, 3));
        if (const json* rot = member(j, "rotation")) od.rotation = rotationValue(ctx, objectWhere(path) + ": rotation", *rot);
        if (const json* scale = member(j, "scale")) {
            // A single number scales all axes alike: 2 gives (2, 2, 2).
            if (scale->isNumber()) od.scale = Vec3(number(ctx, objectWhere(path) + ": scale", *scale));
            else od.scale = Vec3(numbers(ctx, objectWhere(path) + ": scale", *scale, 3, 3));
        }
        // Taken before the loop, which appends to the list: components at or after this index come
        // from this file and are not patched.
        const size_t fromTemplate = templateRoot.empty() ? 0 : od.components.size();
        if (const json* components = member(j, "components")) {
            if (!components->isArray()) fail(ctx, objectWhere(path), "\"components\" must be a list");
            for (const json& jc : components->items()) {
                // Patching a component that came from a template?
                const TypeInfo* type = nullptr;
                if (const json* t = jc.isObject() ? member(jc, "type") : nullptr; t && t->isString())
                    type = TypeRegistry::find(t->asString());
                // Only a component that came from the template is patched; two entries of one type
                // written in the file are two components.
                ComponentData* existing = nullptr;
                // The search runs to the end, so if the template has two components of that type,
                // the last one is patched.
                if (type)
                    for (size_t k = 0; k < fromTemplate; ++k)
                        if (od.components[k].type == type) existing = &od.components[k];
                if (existing) {
                    parseComponent(path, jc, *existing, true);
                } else {
                    // May move the components in memory. That is harmless to `existing`, which is
                    // looked up anew for each entry.
                    od.components.emplace_back();
                    parseComponent(path, jc, od.components.back(), false);
                }
            }
        }
        if (const json* children = member(j, "children")) {
            if (!children->isArray()) fail(ctx, objectWhere(path), "\"children\" must be a list");
            for (const json& jch : children->items()) {
                // Children are added after those of the template and are not matched to them by
                // name. A second child of the same name is allowed, but a reference to their
                // common path is then refused as ambiguous. The reference to the new child stays
                // good during the call, which adds only to that child's own lists.
                od.children.emplace_back();
                parseObject(jch, path, od.children.back());
            }
        }
    }

    // Reads a template into od; returns the name of its root (the prefix of its reference paths).
    std::string inlineTemplate(const std::string& name, ObjectData& od, const std::string& where) {
        // Checked before the file is read, so a template that contains itself ends in this message
        // and not in endless recursion.
        if (ctx.depth >= kMaxTemplateDepth) fail(ctx, where, "templates nested too deeply (a template that uses itself?)");
        checkTemplateName(where, name);
        std::string err;
        std::string text;
        auto file = ctx.assetRoot / "templates" / (name + ".json");
        if (!readAssetFile(file, text, err)) fail(ctx, where, "template '" + name + "': " + err);
        Parser sub;
        // Marks the file as a template, so its references are read relative to its root, and goes
        // one level deeper for templates inside it.
        sub.ctx = {"templates/" + name + ".json", ctx.assetRoot, true, ctx.depth + 1};
        json j = parseText(sub.ctx, text);
        ObjectData tmp;
        sub.parseObject(j, "", tmp);
        // Done while the paths are still those of the template, so an error names the template's
        // file and the path as it stands there. References written in a template must therefore
        // find their target inside that template; the outer file does not check them again.
        sub.checkRefs(tmp);
        // Replaces everything in `od`, not just the parts the template mentions.
        od = std::move(tmp);
        return sub.unitRoot;
    }

    // Moves a reference from the template's root to where the object stands now. With from "Car"
    // and to "Street/Taxi", "Car" becomes "Street/Taxi" and "Car/Wheel" becomes
    // "Street/Taxi/Wheel". The slash in the comparison keeps "Cart/Wheel" from matching.
    static void rewriteValue(Value& v, const std::string& from, const std::string& to) {
        if (v.kind == ValueKind::Object || v.kind == ValueKind::Component || v.kind == ValueKind::Binding) {
            if (v.ref == from) v.ref = to;
            else if (v.ref.rfind(from + "/", 0) == 0) v.ref = to + v.ref.substr(from.size());
        }
        for (auto& e : v.list) rewriteValue(e, from, to);
    }
    // One pass over the tree is enough even for templates within templates: the inner ones were
    // already moved to paths of the template that holds them.
    static void rewriteObject(ObjectData& od, const std::string& from, const std::string& to) {
        for (auto& c : od.components)
            for (auto& [f, v] : c.fields) rewriteValue(v, from, to);
        for (auto& ch : od.children) rewriteObject(ch, from, to);
    }

    // ---- whole-file checks ----
    struct Node {
        const ObjectData* od;
        int count;
    };
    // Holds pointers into the object tree, so it is filled only once the tree is complete; objects
    // added later could move the ones it points to.
    std::unordered_map<std::string, Node> paths;

    void indexPaths(const ObjectData& od, const std::string& parentPath) {
        std::string p = parentPath.empty() ? od.name : parentPath + "/" + od.name;
        // The first object with a path is kept and the count goes up for each one, so a count of 2
        // or more marks a path that cannot be used as a reference.
        auto [it, inserted] = paths.try_emplace(p, Node{&od, 0});
        it->second.count++;
        for (auto& ch : od.children) indexPaths(ch, p);
    }

    // One component per type, made when first needed and kept for further checks, because
    // isInstance tests an object and not a type.
    std::unordered_map<const TypeInfo*, std::unique_ptr<Component>> samples;
    Component* sample(const TypeInfo* t) {
        auto& s = samples[t];
        if (!s) s = t->create();
        return s.get();
    }

    // The type matches when it is the wanted one or when a sample of it counts as an instance of
    // the wanted one, so a reference to a base type accepts a component derived from it.
    bool hasComponent(const ObjectData& od, const TypeInfo* wanted) {
        for (auto& c : od.components) {
            if (c.type == wanted) return true;
            if (wanted->isInstance && wanted->isInstance(sample(c.type))) return true;
        }
        return false;
    }

    void checkRefs(const ObjectData& root) {
        paths.clear();
        indexPaths(root, "");
        checkPending();
    }
    void checkRefsScene(const std::vector<ObjectData>& roots) {
        paths.clear();
        // All roots are indexed before the first check, so an object may refer to one under
        // another root, whichever comes first in the file.
        for (auto& r : roots) indexPaths(r, "");
        checkPending();
    }
    // Tests the noted references in the order they were read and stops at the first that fails:
    // the path must exist, must belong to one object only, and that object must have the component
    // the field or binding asks for.
    void checkPending() {
        for (auto& r : refs) {
            auto it = paths.find(r.path);
            if (it == paths.end()) fail(ctx, r.where, "reference to a missing object '" + r.path + "'");
            if (it->second.count > 1)
                fail(ctx, r.where, "reference to '" + r.path + "' is ambiguous: several objects have that path");
            const ObjectData& target = *it->second.od;
            if (r.refType) {
                const TypeInfo* want = r.refType();
                if (!hasComponent(target, want))
                    fail(ctx, r.where, "object '" + r.path + "' has no " + want->name + " component");
            }
            if (!r.bindingType.empty()) {
                const TypeInfo* want = TypeRegistry::find(r.bindingType);
                if (want && !hasComponent(target, want))
                    fail(ctx, r.where, "binding target '" + r.path + "' has no " + r.bindingType + " component");
            }
        }
        refs.clear();
    }
};

} // namespace

// Returns the checked data, or null with `error` set; on success `error` is left as it was. No
// LoadFailure or std::exception leaves this function.
std::shared_ptr<SceneData> parseSceneText(std::string_view text, const std::string& fileForErrors,
                                          const std::filesystem::path& assetRoot, bool isTemplate, std::string& error) {
    Parser p;
    p.ctx = {fileForErrors, assetRoot, isTemplate, 0};
    try {
        json j = parseText(p.ctx, text);
        auto data = std::make_shared<SceneData>();
        data->file = fileForErrors;
        if (isTemplate) {
            // A template file is itself its one root object, while a scene file holds a list of
            // roots.
            data->roots.emplace_back();
            p.parseObject(j, "", data->roots.back());
            p.checkRefs(data->roots.back());
        } else {
            const json* objects = j.isObject() ? member(j, "objects") : nullptr;
            if (!objects || !objects->isArray()) fail(p.ctx, "", "a scene file must be an object with a list \"objects\"");
            // A scene's "name" is accepted here but not read; readFile takes the name from the
            // file's name.
            for (const JsonMember& m : j.members())
                if (m.key != "objects" && m.key != "name") fail(p.ctx, "", "unknown key '" + m.key + "'");
            data->roots.reserve(objects->items().size());
            for (const json& jo : objects->items()) {
                data->roots.emplace_back();
                p.parseObject(jo, "", data->roots.back());
            }
            // Runs after the last root has been added, because the index points into data->roots.
            p.checkRefsScene(data->roots);
        }
        return data;
    } catch (const LoadFailure& f) {
        // The message already starts with the file, as fail put it there; the handler below has to
        // add it.
        error = f.message;
        return nullptr;
    } catch (const std::exception& e) {
        error = fileForErrors + ": " + e.what();
        return nullptr;
    }
}

static std::shared_ptr<SceneData> readFile(const std::filesystem::path& assetRoot, const std::string& folder,
                                           const std::string& name, bool isTemplate, std::string& error) {
    // Checked before the name becomes part of a path, with the same rule that checkTemplateName
    // applies to names inside a file.
    if (!isPlainAssetName(name)) {
        error = "invalid " + std::string(isTemplate ? "template" : "scene") + " name '" + printableForLog(name, 60) + "' (" +
                kPlainAssetNameRule + ")";
        return nullptr;
    }
    // Relative to the asset folder, so messages say "scenes/town.json" wherever the folder lies.
    std::string rel = folder + "/" + name + ".json";
    std::string text;
    std::string err;
    if (!readAssetFile(assetRoot / rel, text, err)) {
        error = rel + ": " + err;
        return nullptr;
    }
    auto data = parseSceneText(text, rel, assetRoot, isTemplate, error);
    // Set only here, so data that comes straight from parseSceneText has an empty name.
    if (data) data->name = name;
    return data;
}

std::shared_ptr<SceneData> readSceneFile(const std::filesystem::path& assetRoot, const std::string& sceneName,
                                         std::string& error) {
    // As a scene, its reference paths are taken as absolute within the file.
    return readFile(assetRoot, "scenes", sceneName, false, error);
}

std::shared_ptr<SceneData> readTemplateFile(const std::filesystem::path& assetRoot, const std::string& templateName,
                                            std::string& error) {
    // As a template, its reference paths are taken relative to its root object.
    return readFile(assetRoot, "templates", templateName, true, error);
}

} // namespace siren
