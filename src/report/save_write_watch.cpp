/*
 * Keeps a group as one transaction on the inner store, held in group_ from a successful BeginGroup
 * until a commit or rollback clears it.
 */
#include "report/save_write_watch.h"

SaveStore::GroupStart SaveWriteWatch::BeginGroup() {
    if (group_) return GroupStart::Joined;
    group_.emplace(inner_);
    if (group_->Active()) return GroupStart::Opened;
    group_.reset();
    return GroupStart::Failed;
}

bool SaveWriteWatch::CommitGroup() {
    const bool landed = !group_ || group_->Commit();
    group_.reset();
    return landed;
}

void SaveWriteWatch::RollbackGroup() {
    if (group_) group_->Rollback();
    group_.reset();
}
