// GUI drawing clips without scissor rectangles: the GUI shaders multiply by a small clip texture
// sampled at coordinates generated through a matrix that maps the current GUI clip rectangle onto
// the texture's opaque inside, so what lies outside the rectangle does not show. This holds the
// clip texture, the three GUI materials, the clip rectangle and the clipped texture draw.
#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rectf.h"

class Texture;
class Texture2D;
namespace Duroz
{
    class Material;
}

// 16 x 16 alpha: a transparent one-texel frame around an opaque inside. Made on first use and
// made the global "_GUIClipTexture".
Texture2D* GetGUIClipTexture();
// Each made on first use from its built-in shader; null without that shader.
Duroz::Material* GetGUIBlitMaterial();
Duroz::Material* GetGUIClipMaterial();
Duroz::Material* GetGUIClipTextMaterial();

// Stores the rectangle and sets the device's clip-texture matrix for it.
void SetGUITextureClipRect(const Rectf& rect);
const Rectf& GetGUITextureClipRect();

// The texture into rect through the clip material, borders kept unscaled.
void DrawClippedGUITexture(const Rectf& rect, Texture* texture, const ColorRGBAf& color, float borderLeft, float borderRight, float borderTop, float borderBottom);
