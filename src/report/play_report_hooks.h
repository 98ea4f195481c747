// Adds the play report to the game's hooks: with --report, a run also records play (PlayReport) and
// writes its entries and chart. Keeps whatever the hooks did before.
#pragma once

#include "platform/app/app.h"

void AddPlayReport(AppHooks& hooks);
