// The state of one scene or template file load: where the reader is (for messages), what it made
// (to undo on failure) and the references, templates and calls to resolve once the tree is built.
// Cost: load time only.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/serial/registry.h"

using Json = nlohmann::json;

/// Where a value sits: object path, component type and field path, as error messages name them.
struct Where {
    std::string object;
    std::string component;
    std::string field;
};

struct LoadContext {
    LoadContext(World& w, std::string f, bool templateFile)
        : world(w), file(std::move(f)), inTemplate(templateFile) {}

    World& world;
    std::string file;
    bool inTemplate;                     ///< "#root" paths are allowed, scene paths are not
    GameObject* templateRoot = nullptr;  ///< the template's root once built
    std::string error;

    Where where;                 ///< the value being read now
    GameObject* self = nullptr;  ///< the object being described ("#self")
    int depth = 0;               ///< object nesting, to refuse absurd files

    std::vector<GameObject*> made;  ///< objects to destroy if the load fails (scene roots, template holder)

    struct PendingRef {
        void* storage;
        const FieldDesc* field;
        std::string path;
        GameObject* self;
        Where where;
    };
    struct PendingTemplate {
        Template* storage;
        std::string name;
        Where where;
    };
    struct PendingCall {
        BoundCall* call;
        const Json* spec;
        GameObject* self;
        Where where;
    };
    std::vector<PendingRef> refs;
    std::vector<PendingTemplate> templates;
    std::vector<PendingCall> calls;

    /// Records the one-line error at the current place; always false.
    bool Fail(const std::string& message) { return FailAt(where, message); }
    bool FailAt(const Where& w, const std::string& message);
};

/// A short, one-line picture of a JSON value for messages.
std::string ShowJson(const Json& v);
/// "name[i]" ("[i]" for an empty name), as field paths and object labels show list positions.
std::string Indexed(const char* name, size_t i);
/// Longest error line: what a file says is echoed in part, never in full.
inline constexpr size_t kMaxErrorLine = 480;
/// `s` cut to at most `max` characters (and a few more for "..."), keeping its start and its end.
std::string Clip(const std::string& s, size_t max);
/// Replaces line breaks and other control characters so a message stays on one line, and clips it to
/// kMaxErrorLine.
std::string OneLine(std::string s);
