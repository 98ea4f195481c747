// Opens the save store of a data folder with the backend of the target (native: SQLite).
// Cost: creating the folder if needed, then the backend's open (SQLite: an integrity_check of the file, a
// read of every row and one write: ≈ 1 ms of CPU and two disk flushes).
#pragma once

#include <memory>
#include <string>

#include "platform/save/save_store.h"

struct OpenedSaveStore {
    std::unique_ptr<SaveStore> store;  ///< Null when the store cannot be opened.
    std::string error;                 ///< One line for the player's log; empty when store is set.
};

/// Creates dataDir (and its parents) if missing. Fails with an error when the folder cannot be
/// created or written, or the save file is held by another running game. A damaged save file is
/// not an error: it is moved aside and the store starts from defaults (see SqliteSaveStore::Open).
OpenedSaveStore OpenSaveStore(const std::string& dataDir);
