// The identifier under which the graphics device knows a texture.
#pragma once

class Object;

// The instance ID stands in until textures carry their device identifiers; the texture
// subsystem answers here once it does.
int GetTextureIdentifier(const Object& texture);
