// Whether scripts may read the screen into a texture: true at start, cleared once a downloaded
// image without cross-domain permission has been loaded into a texture.
#pragma once

bool IsScreenReadAllowed();
void SetScreenReadAllowed(bool allowed);
