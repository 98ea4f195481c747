// Bound methods by name: binding "Name" or "record.Name" on an object, and calling one with a CallArg.
// Cost: linear lookups over the object's components and their fields; meant for load time and tests.
#pragma once

#include <string>
#include <string_view>

#include "platform/serial/registry.h"

/// Binds `method` ("Name", or "field.Name" / "a.b.Name" for a method of a record held by a component) on
/// `object` into `out` (target, record path, method; the argument is left alone). `componentType`, when
/// not empty, picks the component by registered type name ("GameObject": the object itself); otherwise
/// the first component that has the method is taken, then the object itself (SetActive).
/// False with a reason (no object path in it) when nothing matches.
bool BindMethod(GameObject& object, std::string_view componentType, std::string_view method, BoundCall& out,
                std::string& error);

/// Calls `method` ("Name" or "record.Name") of `target`, a registered component or a GameObject.
/// An int is accepted for a float argument. False with a reason when there is no such method or the
/// argument kind does not match.
bool CallMethod(Object& target, std::string_view method, const CallArg& arg, std::string* error = nullptr);

/// True when `arg` fits a parameter of kind `kind` (an int fits a float; null fits an object).
bool ArgFits(MethodDesc::Arg kind, const CallArg& arg);
