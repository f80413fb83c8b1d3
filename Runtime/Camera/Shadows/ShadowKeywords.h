// The shadow keywords a light's receivers are drawn with, whether the device can draw shadows
// at all, and the blur that softens a screen-space shadow texture.
#pragma once

class RenderTexture;
struct GraphicsCapabilities;

void SetNoShadowsKeywords();
void SetShadowKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed);
bool SupportsShadows();
bool SoftShadowsAvailable();
// How far the blur taps reach on a screen of that size, relative to 640 x 480.
float CalculateShadowBlurScale(int width, int height);
// Takes the input texture and hands back the blurred one (the input itself without a blur
// shader).
RenderTexture* BlurScreenSpaceShadows(RenderTexture* screenShadows, float farPlane, float softness, float softnessFade);
