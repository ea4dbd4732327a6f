#pragma once
// The desktop's answer to the game's request to end the app: ask the player first, as a phone's host
// may. True when the player confirms (or when no dialog can be shown).
bool confirmExit();
