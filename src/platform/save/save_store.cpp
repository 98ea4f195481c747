/*
 * Holds what the backends share: the names of the kinds, and the logging for a refused NaN and for
 * a read of the wrong kind.
 */
#include "platform/save/save_store.h"

#include <cmath>

#include "platform/log.h"

const char* SaveKindName(SaveKind kind) {
    switch (kind) {
        case SaveKind::Missing:
            return "missing";
        case SaveKind::Int:
            return "int";
        case SaveKind::Float:
            return "float";
        case SaveKind::Text:
            return "text";
        case SaveKind::Other:
            return "other";
    }
    // Reached only by a value cast from outside the enum's names.
    return "?";
}

bool SaveStore::CheckFloat(std::string_view key, float value) {
    if (!std::isnan(value)) return true;
    // A string_view need not end in NUL, so its length is passed for %.*s.
    Log::Error(Format("save store: refused to save NaN under \"%.*s\"; kept the old value",
                      static_cast<int>(key.size()), key.data()));
    return false;
}

void SaveStore::WarnOtherKind(std::string_view key, const char* wanted, const char* found) {
    Log::Warning(Format("save store: \"%.*s\" holds %s, not %s; using the default",
                        static_cast<int>(key.size()), key.data(), found, wanted));
}
