// Registers the player's components (movement, animation, stacks, interaction points, pick-ups).
// Cost: start-up only; safe to call more than once.
#pragma once

void RegisterPlayerTypes();
