// The texts of every active UI text element by object path ("HUD/Panel/Count" -> "12"): what a report or
// a browser test reads to see the HUD without looking at pixels.
// Cost: one find-by-type and a JSON object of every active text; allocates (not for the frame loop).
#pragma once

#include <nlohmann/json.hpp>

class World;

nlohmann::json ActiveUiTexts(World& world);
