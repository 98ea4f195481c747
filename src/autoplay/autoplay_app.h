// --autoplay: the bot that plays the game as a person does (AutoplayBot), wired into the game's hooks:
// the flag, the run length and the bot's look and steer after every frame.
// Cost: nothing unless the flag is given.
#pragma once

struct AppHooks;

/// Adds the --autoplay flag to `hooks`, keeping the hooks already set. Without --seconds or --frames an
/// autoplay run goes on until every room is open, for at most kAutoplayLongestRun of game time.
void AddAutoplay(AppHooks& hooks);

inline constexpr double kAutoplayLongestRun = 2 * 60 * 60;  ///< [s] two game hours
