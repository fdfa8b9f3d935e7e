/*
 * Builds the JSON text of a world snapshot by hand and writes it to a file. dumpWorldJson walks
 * objects, their components and their fields in nested loops, each with its own "first" flag to
 * place the commas, and writeWorldDump saves the finished text.
 */
#include "engine/automation/ScriptDump.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/automation/ObjectLookup.h"
#include "engine/automation/ScriptHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/JsonValue.h"
#include "engine/prefs/PrefsFile.h"

namespace siren {

namespace {

// JSON has no NaN or infinity, so those become null and the file still parses.
std::string jsonNumber(float f) {
    if (!std::isfinite(f)) return "null";
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.7g", double(f));
    return buf;
}

// The separator goes before each element but the first, so no comma trails.
std::string jsonVec(std::initializer_list<float> v) {
    std::string s = "[";
    bool first = true;
    for (float f : v) {
        s += (first ? "" : ", ") + jsonNumber(f);
        first = false;
    }
    return s + "]";
}

} // namespace

std::string dumpWorldJson(World& world, const ScriptProviders& providers) {
    std::string out = "{\n  \"scene\": " + jsonQuoted(world.activeSceneName()) +
                      ",\n  \"frame\": " + std::to_string(world.frameCount()) + ",\n  \"objects\": [";
    bool firstObject = true;
    for (GameObject* o : allObjects(world)) {
        Vec3 p = o->position();
        Quat q = o->rotation();
        out += firstObject ? "\n" : ",\n";
        firstObject = false;
        out += "    {\"path\": " + jsonQuoted(o->path()) + ", \"tag\": " + jsonQuoted(o->tag()) +
               ", \"active\": " + (o->activeInHierarchy() ? "true" : "false") +
               ", \"activeSelf\": " + (o->activeSelf() ? "true" : "false") + ",\n     \"position\": " +
               jsonVec({p.x, p.y, p.z}) + ", \"rotation\": " + jsonVec({q.x, q.y, q.z, q.w});
        // The key is left out, not written as null, when there is no provider or the object has no
        // body.
        if (providers.velocityOf)
            if (auto v = providers.velocityOf(*o)) out += ", \"velocity\": " + jsonVec({v->x, v->y, v->z});
        out += ",\n     \"components\": [";
        bool firstComponent = true;
        for (Component* c : o->components()) {
            out += firstComponent ? "\n" : ",\n";
            firstComponent = false;
            out += "       {\"type\": " + jsonQuoted(c->type().name) + ", \"enabled\": " + (c->enabled() ? "true" : "false") +
                   ", \"fields\": {";
            bool firstField = true;
            for (const FieldInfo& f : c->type().fields) {
                // Values are quoted whatever their kind: a number 3 appears as "3", the same text
                // the field expectations compare.
                out += (firstField ? "" : ", ") + jsonQuoted(f.name) + ": " + jsonQuoted(valueToText(f.get(*c)));
                firstField = false;
            }
            out += "}}";
        }
        // An object without components closes on the same line as [], the others on a line of
        // their own.
        out += firstComponent ? "]}" : "\n     ]}";
    }
    out += firstObject ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

bool writeWorldDump(World& world, const ScriptProviders& providers, const std::string& path, std::string& error) {
    std::string text = dumpWorldJson(world, providers);
    // The result is an errno value, with 0 for success. The path is made printable only for the
    // message; the write uses it as given.
    if (int err = prefsfile::writeDurably(path, text); err != 0) {
        error = "cannot write '" + printableForLog(path) + "': " + errnoText(err);
        return false;
    }
    return true;
}

} // namespace siren
