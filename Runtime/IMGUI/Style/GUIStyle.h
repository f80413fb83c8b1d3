// The stored settings of a GUI style: its name, the eight states, the four offsets, the font and
// the text and layout settings. Textures and the font are held as references, so a style keeps
// nothing alive.
#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/IMGUI/Style/RectOffset.h"
#include "Runtime/Objects/PPtr.h"

struct GUIStyleState
{
    PPtr<Object> background;
    ColorRGBAf textColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);

    static const char* GetTypeString() { return "GUIStyleState"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferWithTypeString(background, "m_Background", "PPtr<Texture2D>");
        transfer.Transfer(textColor, "m_TextColor");
    }
};

struct GUIStyle
{
    enum
    {
        kStateCount = 8
    };

    core::string name;
    GUIStyleState states[kStateCount];
    RectOffset border;
    RectOffset margin;
    RectOffset padding;
    RectOffset overflow;
    PPtr<Object> font;
    int32_t fontSize = 0;
    int32_t fontStyle = 0;
    int32_t alignment = 0;
    bool wordWrap = false;
    bool richText = true;
    int32_t textClipping = 0;
    int32_t imagePosition = 0;
    Vector2f contentOffset = Vector2f(0.0f, 0.0f);
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;
    bool stretchWidth = true;
    bool stretchHeight = false;

    static const char* GetTypeString() { return "GUIStyle"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const stateNames[kStateCount] = { "m_Normal", "m_Hover", "m_Active", "m_Focused",
                                                             "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused" };
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        for (int i = 0; i < kStateCount; i++)
            transfer.Transfer(states[i], stateNames[i]);
        transfer.Transfer(border, "m_Border");
        transfer.Transfer(margin, "m_Margin");
        transfer.Transfer(padding, "m_Padding");
        transfer.Transfer(overflow, "m_Overflow");
        transfer.TransferWithTypeString(font, "m_Font", "PPtr<Font>");
        transfer.Transfer(fontSize, "m_FontSize");
        transfer.Transfer(fontStyle, "m_FontStyle");
        transfer.Transfer(alignment, "m_Alignment");
        transfer.Transfer(wordWrap, "m_WordWrap");
        transfer.Transfer(richText, "m_RichText");
        transfer.Align();
        transfer.Transfer(textClipping, "m_TextClipping");
        transfer.Transfer(imagePosition, "m_ImagePosition");
        transfer.Transfer(contentOffset, "m_ContentOffset");
        transfer.Transfer(fixedWidth, "m_FixedWidth");
        transfer.Transfer(fixedHeight, "m_FixedHeight");
        transfer.Transfer(stretchWidth, "m_StretchWidth");
        transfer.Transfer(stretchHeight, "m_StretchHeight");
        transfer.Align();
    }
};
