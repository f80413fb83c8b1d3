// Test support for fonts and text: a fixed font with a character table made here (every
// printable ASCII character the same box, some narrower), the time manager's frame count, and
// the paths of the fonts Debian installs.
#pragma once

#include <initializer_list>
#include <fstream>
#include <iterator>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/Player/RendererHooks.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/FixedFont.h"
#include "Tests/Support/ObjectModelTestFixture.h"

inline const char* DebianFontPath(const char* file)
{
    static std::string path;
    path = std::string("/usr/share/fonts/truetype/") + file;
    return path.c_str();
}

class FontTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
        m_Time = Create<TimeManager>();
        SetTimeManager(m_Time);
        m_Time->SetFrameCount(1);
    }
    void TearDown() override
    {
        TextMeshGenerator::Flush();
        SetTimeManager(nullptr);
        ObjectModelTest::TearDown();
        GetGraphicsCaps() = m_SavedCaps;
    }

    // The time manager's frame count and the font frame counter glyph uses are stamped with.
    void AtFrame(int frame)
    {
        m_Time->SetFrameCount(frame);
        GetFontFrameCounter() = frame;
    }

    // The fixed font of MakeFixedFont, an object of the test.
    Font* CreateFixedFont(std::initializer_list<int> narrow = { 'i' }) { return MakeFixedFont(*Create<Font>(), narrow); }

    // Dynamic, with the file's bytes as its data, a glyph texture of its own and the font's
    // own metrics at that size; awakened.
    Font* CreateDynamicFont(const char* path, int size = 16)
    {
        Font* font = Create<Font>();
        font->Reset();
        font->SetConvertCase(Font::kDynamicFont);
        font->SetFontSize(size);
        font->SetLineSpacing((float)size * 1.2f);
        font->SetAscent((float)size * 0.9f);
        font->SetTexture(PPtr<Texture>::FromInstanceID(Create<Texture2D>()->GetInstanceID()));
        std::ifstream file(path, std::ios::binary);
        font->GetFontData().assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        font->AwakeFromLoad(kAwakeCreatedByCode);
        return font;
    }

    TimeManager* m_Time = nullptr;
    GraphicsCapabilities m_SavedCaps;
};
