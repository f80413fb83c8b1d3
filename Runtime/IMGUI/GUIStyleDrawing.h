// How a GUI style reaches the screen: the text generator it asks the text mesh cache for, and the
// two draws every style drawing ends in (a texture nine-sliced through the clip material, a text
// mesh), which tests replace to record what a style draws.
#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rectf.h"

class Font;
class Texture;
class TextMeshGenerator;
struct GUIContent;
struct GUIStyle;
struct RectOffset;

struct GUIStyleDrawCalls
{
    // Into rect through the GUI clip material, the border edges kept unscaled.
    void (*drawTexture)(const Rectf& rect, Texture* texture, const ColorRGBAf& color, const RectOffset& border);
    // The style's text mesh at textRect.
    void (*drawText)(const GUIStyle& style, const Rectf& textRect, TextMeshGenerator& generator);
};
// Starts with the device draws.
GUIStyleDrawCalls& GetGUIStyleDrawCalls();
GUIStyleDrawCalls GetDeviceGUIStyleDrawCalls();

// The cached layout of the content's text in contentRect; null with word wrap and the image
// only.
TextMeshGenerator* GetStyleTextGenerator(const Rectf& contentRect, const GUIContent& content, Font* font, int alignment, bool wordWrap, bool richText,
                                         const ColorRGBA32& color, int fontSize, int fontStyle, int imagePosition);

// Empty (width or height 0) when they do not overlap.
Rectf IntersectGUIRects(const Rectf& a, const Rectf& b);
// Component-wise.
ColorRGBAf MultiplyGUIColors(const ColorRGBAf& a, const ColorRGBAf& b);
