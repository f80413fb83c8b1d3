// The shell's side of the device hooks of the bindings: touches, motion, location and the
// compass from the device input, movies from the movie player, and the loading indicator.
#pragma once

// At launch, before any script runs.
void InstallDeviceBindingHooks();
