/*
 * Calls a build site's enter or exit method by name through the registry, with a one-call action
 * list built afresh for each contact.
 */
#include "player/construction_contact.h"

#include <string>

#include "platform/log.h"
#include "platform/serial/call.h"

namespace {
void CallOnSite(GameObject& site, const char* method) {
    if (!site.alive()) return;  // the stand-in of a destroyed site: nothing left to tell
    ActionList call;
    std::string error;
    // Binding fills the new list entry in place; if it fails, the list is dropped without being
    // invoked.
    if (!BindMethod(site, "Construction", method, call.calls.emplace_back(), error)) {
        Log::Warning(Format("\"%s\" is tagged Construction but %s; %s not called", site.name.c_str(),
                            error.c_str(), method));
        return;
    }
    call.Invoke();
}
}  // namespace

void EnterConstruction(GameObject& site) { CallOnSite(site, "OnTriggerEnterConstruction"); }
void ExitConstruction(GameObject& site) { CallOnSite(site, "OnTriggerExitConstruction"); }
