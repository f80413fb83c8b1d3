// Compiles every shader program up front: every pass of every loaded shader draws a degenerate
// triangle once per keyword combination. Main thread only.
#pragma once

// Logs "Shader warmup: ..." with the shaders and combinations visited; does nothing when the
// device's dynamic vertex buffer gives no chunk.
void WarmupAllShaders();
