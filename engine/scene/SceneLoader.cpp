#include "engine/scene/SceneLoader.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"

namespace siren {

using json = nlohmann::json;

namespace {

constexpr int kMaxTemplateDepth = 16;
constexpr std::uintmax_t kMaxAssetBytes = 64u * 1024 * 1024;

struct LoadFailure {
    std::string message;
};

struct Context {
    std::string file;
    std::filesystem::path assetRoot;
    bool isTemplate = false;
    int depth = 0;
};

[[noreturn]] void fail(const Context& ctx, const std::string& where, const std::string& what) {
    std::string msg = ctx.file + ": ";
    if (!where.empty()) msg += where + ": ";
    msg += what;
    throw LoadFailure{msg};
}

std::string objectWhere(const std::string& path) { return "object '" + path + "'"; }

std::string fieldWhere(const std::string& path, const std::string& type, const std::string& field) {
    return objectWhere(path) + ": component '" + type + "': field '" + field + "'";
}

std::string jsonTypeName(const json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a boolean";
    if (j.is_number_integer() || j.is_number_unsigned()) return "an integer";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a text";
    if (j.is_array()) return "a list";
    return "an object";
}

float number(const Context& ctx, const std::string& where, const json& j) {
    if (!j.is_number()) fail(ctx, where, "expected a number, found " + jsonTypeName(j));
    double d = j.get<double>();
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
        fail(ctx, where, "number out of range");
    return float(d);
}

Vec4 numbers(const Context& ctx, const std::string& where, const json& j, size_t minN, size_t maxN) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN) {
        std::string want = minN == maxN ? std::to_string(minN) : std::to_string(minN) + " to " + std::to_string(maxN);
        fail(ctx, where, "expected a list of " + want + " numbers, found " + jsonTypeName(j));
    }
    Vec4 v(0);
    for (size_t k = 0; k < j.size(); ++k) v[int(k)] = number(ctx, where, j[k]);
    return v;
}

Quat rotationValue(const Context& ctx, const std::string& where, const json& j) {
    Vec4 v = numbers(ctx, where, j, 3, 4);
    if (j.size() == 3) return eulerDegrees(Vec3(v));
    Quat q(v.w, v.x, v.y, v.z);
    float len = glm::length(q);
    if (len < 1e-6f) fail(ctx, where, "quaternion of zero length");
    return q / len;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Color colorValue(const Context& ctx, const std::string& where, const json& j) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            bool ok = true;
            for (size_t k = 0; k + 1 < s.size(); k += 2) {
                int hi = hexDigit(s[k + 1]), lo = k + 2 < s.size() ? hexDigit(s[k + 2]) : -1;
                if (hi < 0 || lo < 0) ok = false;
                else c[k / 2] = float(hi * 16 + lo) / 255.0f;
            }
            if (ok) return {c[0], c[1], c[2], c[3]};
        }
        fail(ctx, where, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
    }
    Vec4 v = numbers(ctx, where, j, 3, 4);
    return {v.x, v.y, v.z, j.size() == 4 ? v.w : 1.0f};
}

// A reference path as written; in a template it is relative to the root ("." = the root).
std::string refPath(const Context& ctx, const std::string& where, const json& j, const std::string& unitRoot) {
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
        fail(ctx, where, "expected a reference {\"ref\": \"Path/To/Object\"} or null, found " + jsonTypeName(j));
    std::string p = j["ref"].get<std::string>();
    if (ctx.isTemplate) {
        if (p.empty() || p == ".") return unitRoot;
        if (p.rfind("./", 0) == 0) p = p.substr(2);
        return unitRoot + "/" + p;
    }
    if (p.empty()) fail(ctx, where, "empty reference path");
    return p;
}

// "field 'list'" + item 2 -> "field 'list[2]'"
std::string indexed(const std::string& where, size_t k) {
    std::string idx = "[" + std::to_string(k) + "]";
    if (!where.empty() && where.back() == '\'') return where.substr(0, where.size() - 1) + idx + "'";
    return where + idx;
}

struct Parser {
    Context ctx;
    std::string unitRoot; // template root name, for relative refs
    // For checks after the whole file is read.
    struct PendingRef {
        std::string where;
        std::string path;
        const TypeInfo* (*refType)() = nullptr; // component refs
        std::string bindingType;                 // bindings
    };
    std::vector<PendingRef> refs;

    Value parseValue(const std::string& where, const FieldInfo& f, ValueKind kind, const json& j) {
        switch (kind) {
        case ValueKind::Bool:
            if (!j.is_boolean()) fail(ctx, where, "expected true or false, found " + jsonTypeName(j));
            return Value::ofBool(j.get<bool>());
        case ValueKind::Int: {
            if (!(j.is_number_integer() || j.is_number_unsigned()))
                fail(ctx, where, "expected an integer, found " + jsonTypeName(j));
            if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max()))
                fail(ctx, where, "integer out of the 32-bit range");
            int64_t v = j.get<int64_t>();
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                fail(ctx, where, "integer out of the 32-bit range");
            return Value::ofInt(int32_t(v));
        }
        case ValueKind::Float: return Value::ofFloat(number(ctx, where, j));
        case ValueKind::String:
            if (!j.is_string()) fail(ctx, where, "expected a text, found " + jsonTypeName(j));
            return Value::ofString(j.get<std::string>());
        case ValueKind::Vec2: return Value::ofVec2(Vec2(numbers(ctx, where, j, 2, 2)));
        case ValueKind::Vec3: return Value::ofVec3(Vec3(numbers(ctx, where, j, 3, 3)));
        case ValueKind::Quat: return Value::ofQuat(rotationValue(ctx, where, j));
        case ValueKind::Color: return Value::ofColor(colorValue(ctx, where, j));
        case ValueKind::Object:
        case ValueKind::Component: {
            Value v;
            v.kind = kind;
            if (j.is_null()) return v;
            v.ref = refPath(ctx, where, j, unitRoot);
            refs.push_back({where, v.ref, kind == ValueKind::Component ? f.refType : nullptr, {}});
            return v;
        }
        case ValueKind::Template: {
            if (j.is_null()) return Value::ofTemplate("");
            if (!j.is_string()) fail(ctx, where, "expected a template name, found " + jsonTypeName(j));
            std::string name = j.get<std::string>();
            if (!name.empty()) {
                std::error_code ec;
                if (!std::filesystem::exists(ctx.assetRoot / "templates" / (name + ".json"), ec))
                    fail(ctx, where, "no template named '" + name + "' (templates/" + name + ".json)");
            }
            return Value::ofTemplate(name);
        }
        case ValueKind::Binding: {
            if (!j.is_object()) fail(ctx, where, "expected a binding {\"target\", \"type\", \"op\"}, found " + jsonTypeName(j));
            for (const char* key : {"target", "type", "op"})
                if (!j.contains(key) || !j[key].is_string())
                    fail(ctx, where, std::string("binding needs a text \"") + key + "\"");
            Value v;
            v.kind = ValueKind::Binding;
            json targetRef = {{"ref", j["target"]}};
            v.ref = refPath(ctx, where, targetRef, unitRoot);
            v.s = j["type"].get<std::string>();
            v.op = j["op"].get<std::string>();
            const TypeInfo* type = TypeRegistry::find(v.s);
            if (!type) fail(ctx, where, "binding names an unknown component type '" + v.s + "'");
            const OpInfo* op = type->op(v.op);
            if (!op) fail(ctx, where, "unknown operation '" + v.op + "' on " + v.s);
            bool hasArg = j.contains("arg") && !j["arg"].is_null();
            if (op->arg == ValueKind::None && hasArg)
                fail(ctx, where, "operation '" + v.op + "' of " + v.s + " takes no argument");
            if (op->arg != ValueKind::None) {
                if (!hasArg)
                    fail(ctx, where, "operation '" + v.op + "' of " + v.s + " needs an argument (" +
                                         valueKindName(op->arg) + ")");
                FieldInfo dummy;
                v.list.push_back(parseValue(where + ": argument", dummy, op->arg, j["arg"]));
            }
            refs.push_back({where, v.ref, nullptr, v.s});
            return v;
        }
        case ValueKind::List: {
            if (!j.is_array()) fail(ctx, where, "expected a list, found " + jsonTypeName(j));
            Value v;
            v.kind = ValueKind::List;
            for (size_t k = 0; k < j.size(); ++k)
                v.list.push_back(parseValue(indexed(where, k), f, f.elemKind, j[k]));
            return v;
        }
        case ValueKind::None: break;
        }
        fail(ctx, where, "field of an unsupported kind");
    }

    void parseComponent(const std::string& path, const json& jc, ComponentData& cd, bool patching) {
        if (!jc.is_object()) fail(ctx, objectWhere(path), "a component entry must be an object");
        if (!patching) {
            if (!jc.contains("type") || !jc["type"].is_string())
                fail(ctx, objectWhere(path), "a component entry needs a text \"type\"");
            std::string typeName = jc["type"].get<std::string>();
            cd.type = TypeRegistry::find(typeName);
            if (!cd.type) fail(ctx, objectWhere(path), "unknown component type '" + typeName + "'");
            if (!cd.type->create) fail(ctx, objectWhere(path), "component type '" + typeName + "' cannot be created");
        }
        for (auto it = jc.begin(); it != jc.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            if (key == "enabled") {
                if (!it->is_boolean()) fail(ctx, fieldWhere(path, cd.type->name, key), "expected true or false");
                cd.enabled = it->get<bool>();
                continue;
            }
            const FieldInfo* f = cd.type->field(key);
            if (!f) fail(ctx, fieldWhere(path, cd.type->name, key), "unknown field of " + cd.type->name);
            Value v = parseValue(fieldWhere(path, cd.type->name, key), *f, f->kind, *it);
            bool replaced = false;
            for (auto& [fi, val] : cd.fields)
                if (fi == f) {
                    val = std::move(v);
                    replaced = true;
                    break;
                }
            if (!replaced) cd.fields.emplace_back(f, std::move(v));
        }
        if (cd.type->loadCheck) {
            // Plain values only: references are resolved when the scene is built.
            auto probe = cd.type->create();
            for (auto& [fi, val] : cd.fields)
                if (!hasRefs(val)) fi->set(*probe, val);
            std::string problem = cd.type->loadCheck(*probe, ctx.assetRoot);
            if (!problem.empty()) fail(ctx, objectWhere(path) + ": component '" + cd.type->name + "'", problem);
        }
    }

    static bool hasRefs(const Value& v) {
        if (v.kind == ValueKind::Object || v.kind == ValueKind::Component || v.kind == ValueKind::Binding) return true;
        for (auto& e : v.list)
            if (hasRefs(e)) return true;
        return false;
    }

    void parseObject(const json& j, const std::string& parentPath, ObjectData& od) {
        std::string where = parentPath.empty() ? "root object" : objectWhere(parentPath) + ": child";
        if (!j.is_object()) fail(ctx, where, "an object entry must be a JSON object");
        static const std::set<std::string> known = {"name", "tag", "active", "keepAcrossLoads", "lifetime",
                                                    "position", "rotation", "scale", "components", "children",
                                                    "template"};
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!known.count(it.key())) {
                std::string n = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "?";
                fail(ctx, objectWhere(parentPath.empty() ? n : parentPath + "/" + n), "unknown key '" + it.key() + "'");
            }
        std::string templateRoot;
        if (j.contains("template")) {
            if (!j["template"].is_string()) fail(ctx, where, "\"template\" must be a template name");
            templateRoot = inlineTemplate(j["template"].get<std::string>(), od, where);
        }
        if (j.contains("name")) {
            if (!j["name"].is_string()) fail(ctx, where, "\"name\" must be a text");
            od.name = j["name"].get<std::string>();
        }
        if (od.name.empty()) fail(ctx, where, "an object needs a non-empty \"name\"");
        if (od.name.find('/') != std::string::npos) fail(ctx, objectWhere(od.name), "a name cannot contain '/'");
        std::string path = parentPath.empty() ? od.name : parentPath + "/" + od.name;
        if (ctx.isTemplate && parentPath.empty()) unitRoot = path;
        // The inlined template's references are relative to its root: make them paths of this file.
        if (!templateRoot.empty() && templateRoot != path) rewriteObject(od, templateRoot, path);
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) fail(ctx, objectWhere(path), "\"tag\" must be a text");
            od.tag = j["tag"].get<std::string>();
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) fail(ctx, objectWhere(path), "\"active\" must be true or false");
            od.active = j["active"].get<bool>();
        }
        if (j.contains("keepAcrossLoads")) {
            if (!j["keepAcrossLoads"].is_boolean()) fail(ctx, objectWhere(path), "\"keepAcrossLoads\" must be true or false");
            od.keepAcrossLoads = j["keepAcrossLoads"].get<bool>();
        }
        if (j.contains("lifetime")) {
            std::string l = j["lifetime"].is_string() ? j["lifetime"].get<std::string>() : "";
            if (l == "scene") od.lifetime = Lifetime::Scene;
            else if (l == "ambient") od.lifetime = Lifetime::Ambient;
            else if (l == "mission") od.lifetime = Lifetime::Mission;
            else if (l == "player") od.lifetime = Lifetime::Player;
            else fail(ctx, objectWhere(path), "\"lifetime\" must be \"scene\", \"ambient\", \"mission\" or \"player\"");
        }
        if (j.contains("position")) od.position = Vec3(numbers(ctx, objectWhere(path) + ": position", j["position"], 3, 3));
        if (j.contains("rotation")) od.rotation = rotationValue(ctx, objectWhere(path) + ": rotation", j["rotation"]);
        if (j.contains("scale")) {
            if (j["scale"].is_number()) od.scale = Vec3(number(ctx, objectWhere(path) + ": scale", j["scale"]));
            else od.scale = Vec3(numbers(ctx, objectWhere(path) + ": scale", j["scale"], 3, 3));
        }
        const size_t fromTemplate = templateRoot.empty() ? 0 : od.components.size();
        if (j.contains("components")) {
            if (!j["components"].is_array()) fail(ctx, objectWhere(path), "\"components\" must be a list");
            for (auto& jc : j["components"]) {
                // Patching a component that came from a template?
                const TypeInfo* type = nullptr;
                if (jc.is_object() && jc.contains("type") && jc["type"].is_string())
                    type = TypeRegistry::find(jc["type"].get<std::string>());
                // Only a component that came from the template is patched; two entries of one type
                // written in the file are two components.
                ComponentData* existing = nullptr;
                if (type)
                    for (size_t k = 0; k < fromTemplate; ++k)
                        if (od.components[k].type == type) existing = &od.components[k];
                if (existing) {
                    parseComponent(path, jc, *existing, true);
                } else {
                    od.components.emplace_back();
                    parseComponent(path, jc, od.components.back(), false);
                }
            }
        }
        if (j.contains("children")) {
            if (!j["children"].is_array()) fail(ctx, objectWhere(path), "\"children\" must be a list");
            for (auto& jch : j["children"]) {
                od.children.emplace_back();
                parseObject(jch, path, od.children.back());
            }
        }
    }

    // Reads a template into od; returns the name of its root (the prefix of its reference paths).
    std::string inlineTemplate(const std::string& name, ObjectData& od, const std::string& where) {
        if (ctx.depth >= kMaxTemplateDepth) fail(ctx, where, "templates nested too deeply (a template that uses itself?)");
        std::string err;
        std::string text;
        auto file = ctx.assetRoot / "templates" / (name + ".json");
        if (!readAssetFile(file, text, err)) fail(ctx, where, "template '" + name + "': " + err);
        Parser sub;
        sub.ctx = {"templates/" + name + ".json", ctx.assetRoot, true, ctx.depth + 1};
        json j;
        try {
            j = json::parse(text);
        } catch (const json::parse_error& e) {
            fail(sub.ctx, "", std::string("not valid JSON: ") + e.what());
        }
        ObjectData tmp;
        sub.parseObject(j, "", tmp);
        sub.checkRefs(tmp);
        od = std::move(tmp);
        return sub.unitRoot;
    }

    static void rewriteValue(Value& v, const std::string& from, const std::string& to) {
        if (v.kind == ValueKind::Object || v.kind == ValueKind::Component || v.kind == ValueKind::Binding) {
            if (v.ref == from) v.ref = to;
            else if (v.ref.rfind(from + "/", 0) == 0) v.ref = to + v.ref.substr(from.size());
        }
        for (auto& e : v.list) rewriteValue(e, from, to);
    }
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
    std::unordered_map<std::string, Node> paths;

    void indexPaths(const ObjectData& od, const std::string& parentPath) {
        std::string p = parentPath.empty() ? od.name : parentPath + "/" + od.name;
        auto [it, inserted] = paths.try_emplace(p, Node{&od, 0});
        it->second.count++;
        for (auto& ch : od.children) indexPaths(ch, p);
    }

    std::unordered_map<const TypeInfo*, std::unique_ptr<Component>> samples;
    Component* sample(const TypeInfo* t) {
        auto& s = samples[t];
        if (!s) s = t->create();
        return s.get();
    }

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
        for (auto& r : roots) indexPaths(r, "");
        checkPending();
    }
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

bool readAssetFile(const std::filesystem::path& file, std::string& out, std::string& error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read " + file.string() + ": " + ec.message();
        return false;
    }
    if (size > kMaxAssetBytes) {
        error = "file " + file.string() + " is too large (" + std::to_string(size) + " bytes)";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::shared_ptr<SceneData> parseSceneText(std::string_view text, const std::string& fileForErrors,
                                          const std::filesystem::path& assetRoot, bool isTemplate, std::string& error) {
    Parser p;
    p.ctx = {fileForErrors, assetRoot, isTemplate, 0};
    try {
        json j;
        try {
            j = json::parse(text);
        } catch (const json::parse_error& e) {
            fail(p.ctx, "", std::string("not valid JSON: ") + e.what());
        }
        auto data = std::make_shared<SceneData>();
        data->file = fileForErrors;
        if (isTemplate) {
            data->roots.emplace_back();
            p.parseObject(j, "", data->roots.back());
            p.checkRefs(data->roots.back());
        } else {
            if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
                fail(p.ctx, "", "a scene file must be an object with a list \"objects\"");
            for (auto it = j.begin(); it != j.end(); ++it)
                if (it.key() != "objects" && it.key() != "name") fail(p.ctx, "", "unknown key '" + it.key() + "'");
            data->roots.reserve(j["objects"].size());
            for (auto& jo : j["objects"]) {
                data->roots.emplace_back();
                p.parseObject(jo, "", data->roots.back());
            }
            p.checkRefsScene(data->roots);
        }
        return data;
    } catch (const LoadFailure& f) {
        error = f.message;
        return nullptr;
    } catch (const std::exception& e) {
        error = fileForErrors + ": " + e.what();
        return nullptr;
    }
}

static std::shared_ptr<SceneData> readFile(const std::filesystem::path& assetRoot, const std::string& folder,
                                           const std::string& name, bool isTemplate, std::string& error) {
    if (name.empty() || name.find("..") != std::string::npos || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos) {
        error = "invalid " + std::string(isTemplate ? "template" : "scene") + " name '" + name + "'";
        return nullptr;
    }
    std::string rel = folder + "/" + name + ".json";
    std::string text;
    std::string err;
    if (!readAssetFile(assetRoot / rel, text, err)) {
        error = rel + ": " + err;
        return nullptr;
    }
    auto data = parseSceneText(text, rel, assetRoot, isTemplate, error);
    if (data) data->name = name;
    return data;
}

std::shared_ptr<SceneData> readSceneFile(const std::filesystem::path& assetRoot, const std::string& sceneName,
                                         std::string& error) {
    return readFile(assetRoot, "scenes", sceneName, false, error);
}

std::shared_ptr<SceneData> readTemplateFile(const std::filesystem::path& assetRoot, const std::string& templateName,
                                            std::string& error) {
    return readFile(assetRoot, "templates", templateName, true, error);
}

} // namespace siren
