// What a browser page keeps in localStorage: the saves, one item per key named "<data dir>:<key>" with
// the value's kind in its text (ItemSaveStore), written at every change; and the kept files, one item
// per file named "file:<path>". So a reload continues where the game was.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/save/item_save_store.h"
#include "platform/save/kept_files.h"
#include "platform/save/open_save_store.h"

// clang-format off
EM_JS(int, school_storage_dump_length, (const char* prefix), {
    const p = UTF8ToString(prefix);
    const all = {};
    try {
        for (let i = 0; i < localStorage.length; i++) {
            const k = localStorage.key(i);
            // The prefix is cut off: with "file:/d/" the item "file:/d/a.txt" is listed as
            // "a.txt". An exception from a blocked localStorage ends the scan, and what was
            // gathered so far is returned.
            if (k.startsWith(p)) all[k.slice(p.length)] = localStorage.getItem(k);
        }
    } catch (e) {}
    Module.schoolStorageDump = JSON.stringify(all);
    return lengthBytesUTF8(Module.schoolStorageDump) + 1;
});
// Must follow school_storage_dump_length, which leaves the text in Module and returns the size to
// allocate; the text is deleted here, so each dump needs its own length call.
EM_JS(void, school_storage_dump, (char* out, int size), {
    stringToUTF8(Module.schoolStorageDump, out, size);
    delete Module.schoolStorageDump;
});
// Keys and texts go with their lengths, so a NUL inside them survives.
EM_JS(int, school_storage_put, (const char* key, int keyLength, const char* text, int textLength), {
    const decode = function(p, n) { return new TextDecoder().decode(HEAPU8.subarray(p, p + n)); };
    try { localStorage.setItem(decode(key, keyLength), decode(text, textLength)); return 1; } catch (e) { return 0; }
});
EM_JS(void, school_storage_remove, (const char* key, int keyLength), {
    try { localStorage.removeItem(new TextDecoder().decode(HEAPU8.subarray(key, key + keyLength))); } catch (e) {}
});
// clang-format on

namespace {
// Every item whose name starts with `prefix`, without the prefix.
std::vector<std::pair<std::string, std::string>> ItemsStartingWith(const std::string& prefix) {
    std::string text(static_cast<size_t>(school_storage_dump_length(prefix.c_str())), '\0');
    school_storage_dump(text.data(), static_cast<int>(text.size()));
    // The length counts the closing NUL that stringToUTF8 writes: an empty result "{}" gives 3
    // bytes, cut here to 2.
    text.resize(text.size() - 1);
    std::vector<std::pair<std::string, std::string>> out;
    const nlohmann::json all = nlohmann::json::parse(text, nullptr, false);
    // The parser is told not to throw; text it cannot read gives a discarded value, which is no
    // object, so the list stays empty.
    if (!all.is_object()) return out;
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it->is_string()) out.emplace_back(it.key(), it->get<std::string>());
    return out;
}

constexpr const char* kFilePrefix = "file:";

class LocalStorageItems final : public TextItems {
public:
    explicit LocalStorageItems(std::string prefix) : prefix_(std::move(prefix)) {}

    std::vector<std::pair<std::string, std::string>> LoadAll() override { return ItemsStartingWith(prefix_); }
    bool Put(const std::string& key, const std::string& text) override {
        return WriteItem(prefix_ + key, text);
    }
    void Remove(const std::string& key) override {
        const std::string item = prefix_ + key;
        school_storage_remove(item.data(), static_cast<int>(item.size()));
    }
    // Takes the full item name and needs no instance, so KeptFiles::Keep can use it with its own
    // prefix. False when setItem throws, as it does when the quota is full.
    static bool WriteItem(const std::string& item, const std::string& text) {
        return school_storage_put(item.data(), static_cast<int>(item.size()), text.data(),
                                  static_cast<int>(text.size())) != 0;
    }

private:
    std::string prefix_;
};
}  // namespace

OpenedSaveStore OpenSaveStore(const std::string& dataDir) {
    OpenedSaveStore out;
    // The colon ends the folder name, so "save" does not pick up the items of "save2".
    out.store = std::make_unique<ItemSaveStore>(std::make_unique<LocalStorageItems>(dataDir + ":"));
    return out;
}

void KeptFiles::Restore(const std::string& dir) {
    // Finds only paths that Keep was given with the same spelling of dir, since names are compared
    // as text.
    for (auto& [path, text] : ItemsStartingWith(kFilePrefix + dir + "/")) {
        const std::string file = dir + "/" + path;
        // An ofstream makes no folders, so dir must exist by now or the file ends in the warning
        // below.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) Log::Warning(Format("could not put back %s", file.c_str()));
    }
}

void KeptFiles::Keep(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets the fail bit on text, not on in, so it is still kept, as an empty item.
    if (!in || !LocalStorageItems::WriteItem(kFilePrefix + path, text.str()))
        Log::Warning(Format("could not keep %s in the browser's storage", path.c_str()));
}
