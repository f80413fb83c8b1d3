// The GL ES 3.0 capability probe: the same record as the 2.0 probe, filled with what a 3.0
// context offers.
#pragma once

struct GraphicsCapabilities;

// Entry points, multisampling, renderer and vendor, attribute limit, half-float type and the
// compiled-program cache.
void InitGfxCapsGLES30Base(GraphicsCapabilities& caps);
// Needs the 3.0 context current; runs before the device is made.
void InitGfxCapsGLES30(GraphicsCapabilities& caps);
