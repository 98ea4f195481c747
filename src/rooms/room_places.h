// The places of toilet blocks, cafeterias and playgrounds, as rooms and students read them.
#pragma once

#include "platform/scene/game_object.h"

class Customer;

/// A toilet stall.
class TualetController : public Component {
public:
    bool isTaken = false;
    bool hasStudent = false;
    Ref<Customer> student;
    bool needTualetisQagald = false;  ///< Needs paper.
    Ref<Transform> tualeti;           ///< Where a student stands.
    Ref<GameObject> noTualet;         ///< Sign shown while it needs paper.
};

/// A cafeteria seat.
class CafeteriaController : public Component {
public:
    bool isTaken = false;
    bool hasStudent = false;
    Ref<Customer> student;
    bool needsCleaning = false;
    Ref<Transform> tefshisAsagebi;  ///< Where the plate is taken.
    Ref<Transform> magida;          ///< The table.
};

/// A play spot.
class PlaygroundController : public Component {
public:
    bool isTaken = false;
    bool hasStudent = false;
    Ref<Customer> student;
    bool needsCleaning = false;
    bool chacha = false;       ///< Out of the playground's list while messy.
    Ref<Transform> satamasho;  ///< Where the student plays.
};
