// Groups save writes so they land together or not at all (coins spent and the item bought).
// Cost: SQLite: one BEGIN and one COMMIT (≈ one durable write); memory: a copy of the map on begin.
#pragma once

class SaveStore;

/// Begins on construction; Commit() makes the writes land; destruction without Commit() rolls back.
/// Reads on the store see the group's own writes before they land. The store must outlive it.
///
/// Nesting: a transaction opened while another is open on the same store is inert (Active() is
/// false, one warning line): its writes belong to the outer group, its Commit() and its destruction
/// do nothing, so they land or vanish with the outer one.
class SaveTransaction {
public:
    explicit SaveTransaction(SaveStore& store);
    ~SaveTransaction();
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;

    /// True when the writes landed (an inert transaction returns true and leaves it to the outer one).
    /// False when the group failed to begin (the writes then landed one by one) or to commit.
    /// After the first call (or a Rollback()) the transaction is closed and Commit() repeats its answer.
    bool Commit();
    /// Discards the writes now instead of at destruction.
    void Rollback();
    /// True while this transaction owns an open group.
    bool Active() const { return open_; }

private:
    SaveStore& store_;
    bool open_ = false;
    bool result_ = true;
};
