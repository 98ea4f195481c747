/*
 * Ties a group of store writes to an object's lifetime: open_ is set only for the group's owner,
 * so Commit and Rollback leave the store alone in a joined or failed transaction.
 */
#include "platform/save/save_transaction.h"

#include "platform/log.h"
#include "platform/save/save_store.h"

SaveTransaction::SaveTransaction(SaveStore& store) : store_(store) {
    switch (store_.BeginGroup()) {
        case SaveStore::GroupStart::Opened:
            open_ = true;
            break;
        case SaveStore::GroupStart::Joined:
            Log::Warning("save store: transaction opened inside another; it joins the outer one");
            break;
        case SaveStore::GroupStart::Failed:
            result_ = false;
            break;
    }
}

SaveTransaction::~SaveTransaction() { Rollback(); }

bool SaveTransaction::Commit() {
    if (!open_) return result_;
    // Cleared first, so the destructor's Rollback finds nothing to undo.
    open_ = false;
    result_ = store_.CommitGroup();
    return result_;
}

void SaveTransaction::Rollback() {
    if (!open_) return;
    open_ = false;
    result_ = false;
    store_.RollbackGroup();
}
