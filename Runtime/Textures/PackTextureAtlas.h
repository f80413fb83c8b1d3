// Packs 2D textures into one atlas texture and gives each input its rectangle in normalised
// texture coordinates. Main thread only.
#pragma once

#include "Runtime/Core/Math/Rectf.h"

class Texture2D;

// maximumSize is limited by the device; null inputs get (0, 0, 0, 0), a texture given twice
// gets one place. False, with the atlas untouched, when nothing fits even after scaling the
// textures down 100 times; the rectangles of non-null inputs are then left as they were.
bool PackTextureAtlas(Texture2D& atlas, int maximumSize, int count, Texture2D* const* textures, Rectf* outRects, int gap, bool upload,
                      bool makeNonReadable);
// The packing proper, over distinct non-null textures; creationFlags go to the atlas's
// InitTexture.
bool PackUniqueTextures(Texture2D& atlas, int maximumSize, int count, Texture2D* const* textures, Rectf* outRects, int gap,
                        int creationFlags);
