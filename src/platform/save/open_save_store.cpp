/*
 * Makes sure the data folder exists, is a folder and can be written, then hands over to
 * SqliteSaveStore::Open; the first check that fails returns a null store with the reason in error.
 */
#include "platform/save/open_save_store.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/log.h"
#include "platform/save/sqlite_save_store.h"

OpenedSaveStore OpenSaveStore(const std::string& dataDir) {
    namespace fs = std::filesystem;
    OpenedSaveStore out;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        out.error = Format("cannot create save folder %s: %s", dataDir.c_str(), ec.message().c_str());
        return out;
    }
    if (!fs::is_directory(dataDir, ec)) {
        out.error = Format("save folder %s is not a folder", dataDir.c_str());
        return out;
    }
    // Creating files in a folder takes both the write and the search permission.
    if (::access(dataDir.c_str(), W_OK | X_OK) != 0) {
        out.error = Format("save folder %s is not writable: %s", dataDir.c_str(), std::strerror(errno));
        return out;
    }
    out.store = SqliteSaveStore::Open(dataDir, &out.error);
    return out;
}
