// Whether the world is in play mode (IsWorldPlaying). The player always plays; edit-mode
// behaviour is reached by turning it off.
#pragma once

void SetWorldPlaying(bool playing);
