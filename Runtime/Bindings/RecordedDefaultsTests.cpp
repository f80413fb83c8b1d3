// What the managed short forms hand the engine, seen by recording bindings that replace engine
// calls. The runtime keeps the first function it resolved for a call for the rest of the process,
// so each case runs in a process of its own and binds before the first use.
#include <gtest/gtest.h>
#include <cstring>
#include <sstream>
#include <string>
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // Adds nothing to its base. The separate suite name lets these cases be selected and started
    // apart from the others.
    class RecordedDefaultsOwnProcess : public ScriptBehaviourTest
    {
    };
}

namespace
{
    // The recorders are plain functions with no object to write to, so they append to this text in
    // the order of the calls.
    std::string gGizmoCalls;

    void RecordDrawLine(const Vector3f* from, const Vector3f* to)
    {
        // Coordinates are cut to whole numbers and joined without separators, so (1, 2, 3) becomes
        // "123". This stays readable only for single digits.
        gGizmoCalls += "line " + std::to_string((int)from->x) + std::to_string((int)from->y) + std::to_string((int)from->z) + " " +
                       std::to_string((int)to->x) + std::to_string((int)to->y) + std::to_string((int)to->z) + ";";
    }

    // The position is left out of the record; only the name and the scaling flag are compared.
    void RecordDrawIcon(const Vector3f*, MonoString* name, MonoBoolean allowScaling)
    {
        gGizmoCalls += "icon " + ScriptingStringToUTF8(name) + " " + (allowScaling != 0 ? "true" : "false") + ";";
    }
}

// The player draws no gizmo; the managed side still forms rays and defaults.
TEST_F(RecordedDefaultsOwnProcess, GizmosFormRaysAndDefaultsButDrawNothing)
{
    static const ScriptingInternalCall kRecording[] = {
        { "RivizAdudiv.Gizmos::INTERNAL_CALL_DrawLine", &RecordDrawLine },
        { "RivizAdudiv.Gizmos::INTERNAL_CALL_DrawIcon", &RecordDrawIcon },
    };
    BindScriptingInternalCalls(kRecording);
    gGizmoCalls.clear();
    void* none[1] = { nullptr };
    CallTestStatic("GizmoCalls", "DrawEverything", none, 1);
    // The line's end differs from its start by 5 in z, which shows that a ray was turned into
    // start plus direction. The second "icon" is the name passed, and "true" is the scaling flag
    // the short form filled in.
    EXPECT_EQ("line 123 128;icon icon true;", gGizmoCalls);
}

namespace
{
    std::string gGraphicsCalls;
    // The test sets this before any managed draw, because the recorder needs the class to look up
    // field offsets and has no parameter for it.
    MonoClass* gDrawTextureRecordClass = nullptr;

    void RecordBlitMaterial(MonoObject* source, MonoObject* dest, MonoObject* material, int pass, MonoBoolean setRT)
    {
        // Only the presence of each object is recorded, not which one it is; pass and setRT are
        // written out in full.
        gGraphicsCalls += std::string("blit ") + (source != nullptr ? "source " : "null ") + (dest != nullptr ? "dest " : "null ") +
                          (material != nullptr ? "material " : "null ") + std::to_string(pass) + (setRT != 0 ? " true;" : " false;");
    }

    // The record read at the offsets the runtime gives its fields.
    void RecordDrawTexture(const uint8_t* record)
    {
        // Gives the address of a field by its managed name, so the recorder does not depend on a
        // native copy of the layout.
        auto at = [&](const char* field) { return record + GetScriptingValueTypeFieldOffset(gDrawTextureRecordClass, field); };
        float source[4];
        std::memcpy(source, at("sourceRect"), sizeof(source));
        // Only the first and last borders are read from the record; the two between stay zero and
        // are not reported.
        int borders[4] = {};
        std::memcpy(&borders[0], at("leftBorder"), 4);
        std::memcpy(&borders[3], at("bottomBorder"), 4);
        const uint8_t* color = at("color");
        MonoObject* material = nullptr;
        // The field holds an object reference, so the pointer itself is copied out and then only
        // compared with null.
        std::memcpy(&material, at("mat"), sizeof(material));
        std::ostringstream text;
        text << "texture " << source[0] << "," << source[1] << "," << source[2] << "," << source[3] << " borders " << borders[0] << "," << borders[3]
             << " color " << (int)color[0] << "," << (int)color[1] << "," << (int)color[2] << "," << (int)color[3] << (material != nullptr ? " material;" : " null;");
        gGraphicsCalls += text.str();
    }
}

TEST_F(RecordedDefaultsOwnProcess, GraphicsShortFormsSupplyTheirDefaults)
{
    static const ScriptingInternalCall kRecording[] = {
        { "RivizAdudiv.Graphics::Internal_BlitMaterial", &RecordBlitMaterial },
        { "RivizAdudiv.Graphics::DrawTexture", &RecordDrawTexture },
    };
    gDrawTextureRecordClass = EngineClass("InternalDrawTextureArguments");
    // Without the class the recorder could not find its offsets, so the test stops before any call
    // is bound.
    ASSERT_NE(nullptr, gDrawTextureRecordClass);
    BindScriptingInternalCalls(kRecording);
    gGraphicsCalls.clear();
    Texture2D* source = Make<Texture2D>();
    ASSERT_TRUE(source->InitTexture(4, 4, kTexFormatRGBA32));
    RenderTexture* dest = Make<RenderTexture>();
    Duroz::Material* material = Make<Duroz::Material>();
    void* blits[3] = { GetScriptingObject(source), GetScriptingObject(dest), GetScriptingObject(material) };
    CallTestStatic("GraphicsNowCalls", "ShortBlits", blits, 3);
    void* textures[1] = { GetScriptingObject(source) };
    CallTestStatic("GraphicsNowCalls", "ShortDrawTextures", textures, 1);
    // Both short blits give pass -1, and setRT is true only for the one with a destination. The
    // short texture draws fill in the whole source rectangle, zero borders and no material; the
    // first also gets the default colour 128,128,128,128, the second keeps its own.
    EXPECT_EQ("blit source null material -1 false;blit source dest material -1 true;"
              "texture 0,0,1,1 borders 0,0 color 128,128,128,128 null;texture 0,0,1,1 borders 0,0 color 255,127,0,255 null;",
              gGraphicsCalls);
}
