// The player's calls into build sites when it steps onto or off one ("Construction" contacts).
// Cost: a registry lookup by name per contact (a few hundred ns); nothing per frame.
#pragma once

class GameObject;

/// Calls OnTriggerEnterConstruction() on the build site component ("Construction") of `site`.
void EnterConstruction(GameObject& site);
/// Calls OnTriggerExitConstruction() on it.
void ExitConstruction(GameObject& site);

// The build-site component is reached through the reflection registry by its registered name, so the
// player does not depend on the building code: the site registers "Construction" with the two methods
// bound by t.Method. A site object without one writes one warning per contact and nothing happens.
