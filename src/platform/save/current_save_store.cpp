/*
 * Keeps one process-wide store pointer; Set replaces it without deleting the old store.
 */
#include "platform/save/current_save_store.h"

namespace {
SaveStore* g_current = nullptr;
}

SaveStore* CurrentSaveStore::Get() { return g_current; }
void CurrentSaveStore::Set(SaveStore* store) { g_current = store; }
