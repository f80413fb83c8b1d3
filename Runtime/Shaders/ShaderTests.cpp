/*
 * Exercises the shader asset on real objects: parsing and falling back, serialization, name
 * lookup, LOD choice, shadow passes, queued switches and reloads. The fixture starts from default
 * caps and a test device, installs the asset's lookup table and registers a fresh ScriptMapper, so
 * a test that finds shaders by name has to add them to that mapper first. Caps, device, manager
 * pointer and global maximum LOD are process-wide, and TearDown resets them for the next test. The
 * last test runs without the fixture and starts the object model itself.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/HideFlags.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLookup.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Tests/Support/ShaderStateDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
    // The name is pasted in unescaped, so it must hold no double quote. NamedShader("Good") gives:
    // Shader "Good" { SubShader { Pass { } } }.
    std::string NamedShader(const std::string& name, const std::string& body = "SubShader { Pass { } }")
    {
        return "Shader \"" + name + "\" { " + body + " }";
    }

    class ShaderAssetTest : public ObjectModelTest
    {
    protected:
        void SetUp() override
        {
            ObjectModelTest::SetUp();
            // The caps are one global object reached by reference, so they are copied before the
            // reset below; TearDown writes the copy back.
            m_SavedCaps = GetGraphicsCaps();
            GetGraphicsCaps() = GraphicsCapabilities();
            SetGfxDevice(&m_Device);
            // Other suites of this binary install their own lookup; the asset's is the engine's.
            Shader::InitializeClass();
            m_Mapper = Create<ScriptMapper>();
            SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);
        }
        void TearDown() override
        {
            // Cleared so that the manager slot does not keep pointing at this test's mapper.
            SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
            // The limit is static and would leak into later tests. 0x7FFFFFFF is the largest int,
            // so no sub-shader LOD lies above it.
            Shader::SetGlobalMaximumLOD(0x7FFFFFFF);
            ObjectModelTest::TearDown();
            SetGfxDevice(nullptr);
            GetGraphicsCaps() = m_SavedCaps;
        }
        // The shader is parsed before it enters the map, so its own text cannot find it by name.
        // Without mappedName it stays out of m_Mapper and name lookups there miss it.
        Shader* MakeShader(const std::string& text, const char* mappedName = nullptr)
        {
            Shader* shader = Create<Shader>();
            shader->SetScript(core::string(text.c_str()));
            if (mappedName != nullptr)
                m_Mapper->AddShader(*shader, mappedName);
            return shader;
        }
        static std::string Name(const Shader& shader) { return shader.GetShaderName().c_str(); }

        ShaderStateDevice m_Device;
        GraphicsCapabilities m_SavedCaps;
        ScriptMapper* m_Mapper = nullptr;
    };
}

TEST_F(ShaderAssetTest, TextsThatCannotRunFallBackToTheErrorShader)
{
    // The null checks below hold only while no error shader exists; with one, its runtime shader
    // would stand in for the broken shader's.
    ASSERT_EQ(nullptr, GetErrorShader()) << "no built-in resources in this process";
    ConsoleCapture console;
    // "Sideways" is no Zwrite value, so the parse fails, but only after the name was read. That is
    // why the warning and GetShaderName still say X.
    Shader* shader = MakeShader("Shader \"X\" { SubShader { Pass { Zwrite Sideways } } }");
    EXPECT_TRUE(console.Contains("WARNING: Shader Unsupported: 'X' - Setting to default shader.\n")) << console.Text();
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ("X", Name(*shader));
    // Without an error shader nothing stands in, so nothing draws.
    EXPECT_EQ(nullptr, shader->GetRuntimeShader());
    EXPECT_EQ(nullptr, ShaderLab::GetShaderLookup().getRuntimeShader(shader));
    EXPECT_EQ(nullptr, shader->ApplyPass(0, 0, 0, nullptr));

    Shader* good = MakeShader(NamedShader("Good"));
    EXPECT_TRUE(good->IsSupported());
    EXPECT_EQ("Good", Name(*good));
    ASSERT_NE(nullptr, good->GetRuntimeShader());
    EXPECT_EQ(good->GetRuntimeShader(), ShaderLab::GetShaderLookup().getRuntimeShader(good));
    // Compares addresses, not text: both getters must return the same member.
    EXPECT_EQ(&good->GetDeclaredName(), &good->GetShaderName());
}

TEST_F(ShaderAssetTest, AShaderReadOnTheLoadingThreadParsesAtItsAwake)
{
    Shader* source = Create<Shader>();
    // Stores the text through TextAsset instead of Shader::SetScript, the override that also
    // parses.
    TextAsset::SetScriptUnfiltered(*source, core::string(NamedShader("Loaded").c_str()));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*source, bytes);

    Shader* shader = static_cast<Shader*>(CreateObjectFromClassID(kClassID_Shader, 0, kMemBaseObject, kCreateObjectDefault));
    ReadObjectFromBuffer(*shader, bytes);
    // The loading-thread awake leaves the parse pending, so until AwakeFromLoad runs the shader
    // reports NeedsParse and has no runtime shader.
    shader->AwakeOnLoadingThread();
    EXPECT_TRUE(shader->NeedsParse());
    EXPECT_EQ(nullptr, shader->GetRuntimeShader());
    shader->AwakeFromLoad(kAwakeFromLoadQueue);
    EXPECT_FALSE(shader->NeedsParse());
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_EQ("Loaded", Name(*shader));
}

TEST_F(ShaderAssetTest, WrittenShadersAreBakedAndKeepTheirDependencies)
{
    Shader* dependency = MakeShader(NamedShader("Dep"));
    Shader* shader = MakeShader(NamedShader("Main"));
    // Added by hand, because the text of "Main" names no other shader.
    shader->GetDependencies().list.push_back(PPtr<Shader>(dependency));
    ASSERT_FALSE(shader->GetShaderIsBaked());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*shader, bytes);

    Shader* read = Create<Shader>();
    ReadObjectFromBuffer(*read, bytes);
    // The written object was not baked itself; writing is what stores the flag as set.
    EXPECT_TRUE(read->GetShaderIsBaked());
    ASSERT_EQ(1u, read->GetDependencies().list.size());
    EXPECT_EQ(dependency->GetInstanceID(), read->GetDependencies().list[0].GetInstanceID());
    EXPECT_EQ(shader->GetScript(), read->GetScript());
    // The stored flag is read as stored.
    read->SetShaderIsBaked(false);
    dynamic_array<uint8_t> again(kMemTempAlloc);
    WriteObjectToBuffer(*read, again);
    ASSERT_EQ(bytes.size(), again.size());
    // The flag is the last field, one byte and three of padding, so it sits at size - 4. It was
    // cleared on the object just before and still comes out as 1.
    EXPECT_EQ(1, again[again.size() - 4]) << "the flag is written as 1 and padded to 4 bytes";
    // Writing yields 1 even for a cleared flag, so a stored 0 has to be patched into the bytes.
    bytes[bytes.size() - 4] = 0;
    ReadObjectFromBuffer(*read, bytes);
    EXPECT_FALSE(read->GetShaderIsBaked());
}

TEST_F(ShaderAssetTest, TheNameMapFindsRenamedShadersAndPrefersTheLaterVisibleOne)
{
    Shader* transparent = MakeShader(NamedShader("Transparent/Diffuse"), "Transparent/Diffuse");
    // Only "Transparent/Diffuse" is in the map; the "Alpha/" spelling matches because the lookup
    // renames it.
    EXPECT_EQ(transparent, m_Mapper->FindShader("Alpha/Diffuse"));
    EXPECT_EQ(transparent, m_Mapper->FindShader("Transparent/Diffuse"));
    EXPECT_EQ(nullptr, m_Mapper->FindShader("Alpha/diffuse")) << "names compare byte-wise";
    EXPECT_EQ(nullptr, m_Mapper->FindShader("Transparent/Specular"));

    Shader* a = MakeShader(NamedShader("Twin"), "Twin");
    Shader* b = MakeShader(NamedShader("Twin"), "Twin");
    // The map is ordered by reference.
    Shader* first = a->GetInstanceID() < b->GetInstanceID() ? a : b;
    // The test does not assume that the shader created later has the larger ID, so it sorts the
    // two itself.
    Shader* second = first == a ? b : a;
    EXPECT_EQ(second, m_Mapper->FindShader("Twin")) << "the later in the map wins";

    // The later twin gives way only when HideInHierarchy, DontSave and NotEditable are all set.
    // Any two of them, as in the second and third rows, are not enough, and adding HideInInspector
    // in the last row changes nothing.
    struct Case
    {
        int hideFlags;
        bool laterWins;
    } cases[] = {
        { 0, true },
        { kHideFlagHideInHierarchy | kHideFlagDontSave, true },
        { kHideFlagDontSave | kHideFlagNotEditable, true },
        { kHideFlagHideInHierarchy | kHideFlagDontSave | kHideFlagNotEditable, false },
        { kHideFlagHideAndDontSave | kHideFlagHideInInspector, false },
    };
    for (const Case& c : cases)
    {
        // Flags are replaced, not added, so the rows do not affect each other. The first twin
        // stays visible throughout and takes over when the second gives way.
        second->SetHideFlags(c.hideFlags);
        EXPECT_EQ(c.laterWins ? second : first, m_Mapper->FindShader("Twin")) << "hide flags " << c.hideFlags;
    }
    // A hidden one found first still counts when nothing else has the name.
    first->SetHideFlags(kHideFlagHideAndDontSave);
    second->SetHideFlags(kHideFlagHideAndDontSave);
    // With both hidden the earlier one wins, the reverse of two visible twins: a hidden shader
    // does not replace a match already found.
    EXPECT_EQ(first, m_Mapper->FindShader("Twin"));
}

TEST_F(ShaderAssetTest, TheNameMapIsRebuiltWhenRead)
{
    Shader* shader = MakeShader(NamedShader("Stored"), "Stored");
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*m_Mapper, bytes);
    ScriptMapper* read = Create<ScriptMapper>();
    // A stale entry that the read has to drop; if reading merged instead, "Gone" would still be
    // found and the count below would be 2.
    read->AddShader(*MakeShader(NamedShader("Gone")), "Gone");
    ReadObjectFromBuffer(*read, bytes);
    EXPECT_EQ(shader, read->FindShader("Stored"));
    EXPECT_EQ(nullptr, read->FindShader("Gone")) << "reading empties the map first";
    EXPECT_EQ(1u, read->GetShaders().m_ObjectToName.size());
    EXPECT_TRUE(read->HasClassProperty());
}

TEST_F(ShaderAssetTest, BakedShadersFindOthersOnlyAmongTheirDependencies)
{
    Shader* mapped = MakeShader(NamedShader("Transparent/Diffuse"), "Transparent/Diffuse");
    ShaderLab::ShaderDependencies dependencies;
    // The mapper knows this name, yet a baked lookup with an empty list finds nothing, so the map
    // is not consulted.
    EXPECT_EQ(nullptr, Shader::FindShaderForParse("Transparent/Diffuse", &dependencies, true));
    // An empty reference ahead of the match must be skipped and not end the search.
    dependencies.list.push_back(PPtr<Shader>());
    dependencies.list.push_back(PPtr<Shader>(mapped));
    EXPECT_EQ(mapped, Shader::FindShaderForParse("Transparent/Diffuse", &dependencies, true));
    EXPECT_EQ(mapped, Shader::FindShaderForParse("Alpha/Diffuse", &dependencies, true)) << "renamed names match too";
    EXPECT_EQ(2u, dependencies.list.size()) << "a baked list stays as it is";

    ShaderLab::ShaderDependencies found;
    // Both spellings resolve to the same shader, so the second call finds it already recorded and
    // the list stays at one entry.
    EXPECT_EQ(mapped, Shader::FindShaderForParse("Alpha/Diffuse", &found, false));
    EXPECT_EQ(mapped, Shader::FindShaderForParse("Transparent/Diffuse", &found, false));
    ASSERT_EQ(1u, found.list.size()) << "found shaders are recorded once";
    EXPECT_EQ(mapped->GetInstanceID(), found.list[0].GetInstanceID());
    EXPECT_EQ(nullptr, Shader::FindShaderForParse("Missing", &found, false));

    // A fallback is resolved through the same rules.
    Shader* baked = Create<Shader>();
    // Has to come before SetScript, which parses at once and resolves the Fallback by this flag.
    baked->SetShaderIsBaked(true);
    baked->SetScript(core::string(NamedShader("WithFallback", "SubShader { Pass { } } Fallback \"Transparent/Diffuse\"").c_str()));
    // The fallback is not among the baked shader's dependencies, so it stays unresolved and is not
    // recorded either. The unbaked twin below finds it through the map and records it.
    EXPECT_TRUE(baked->GetDependencies().list.empty());
    Shader* unbaked = MakeShader(NamedShader("WithFallback2", "SubShader { Pass { } } Fallback \"Transparent/Diffuse\""));
    ASSERT_EQ(1u, unbaked->GetDependencies().list.size());
    EXPECT_EQ(mapped->GetInstanceID(), unbaked->GetDependencies().list[0].GetInstanceID());
}

TEST_F(ShaderAssetTest, TheGlobalMaximumLODReChoosesOnlyWhenItChanges)
{
    Shader* shader = MakeShader(NamedShader("Lod", "SubShader { LOD 300 Pass { } } SubShader { LOD 100 Pass { } }"));
    ASSERT_NE(nullptr, shader->GetRuntimeShader());
    EXPECT_EQ(0, shader->GetActiveSubShaderIndex());
    // With a limit of 200 the LOD 300 sub-shader is out and the LOD 100 one, index 1, is chosen.
    Shader::SetGlobalMaximumLOD(200);
    EXPECT_EQ(1, shader->GetActiveSubShaderIndex());
    EXPECT_EQ(200, Shader::GetGlobalMaximumLOD());

    // A change that only a new choice would notice.
    shader->GetRuntimeShader()->GetSubShader(1).SetLOD(250);
    Shader::SetGlobalMaximumLOD(200);
    EXPECT_EQ(1, shader->GetActiveSubShaderIndex()) << "the same value chooses nothing";
    shader->GetRuntimeShader()->GetSubShader(0).SetLOD(210);
    // The LODs are now 210 and 250, so under a limit of 215 only sub-shader 0 fits.
    Shader::SetGlobalMaximumLOD(215);
    EXPECT_EQ(0, shader->GetActiveSubShaderIndex()) << "a new value chooses again";

    const int own = shader->GetMaximumLOD();
    shader->SetMaximumLOD(own);
    EXPECT_EQ(0, shader->GetActiveSubShaderIndex());
}

TEST_F(ShaderAssetTest, ShadowPassesComeFromTheSubShaderOrTheWholeShader)
{
    // Three cases in one shader: sub-shader 0 refuses to cast, 1 has no shadow passes, and 2 has
    // its own caster as pass 0 and collector as pass 1.
    Shader* shader = MakeShader(NamedShader("Shadows",
                                            "SubShader { Tags { \"ForceNoShadowCasting\"=\"True\" } Pass { } } "
                                            "SubShader { Pass { } } "
                                            "SubShader { Pass { Tags { \"LightMode\"=\"ShadowCaster\" } } Pass { Tags { \"LightMode\"=\"ShadowCollector\" } } }"));
    ASSERT_NE(nullptr, shader->GetRuntimeShader());
    ShaderLab::Pass* caster = shader->GetShadowCasterPass();
    ShaderLab::Pass* collector = shader->GetShadowCollectorPass();
    ASSERT_NE(nullptr, caster);
    ASSERT_NE(nullptr, collector);
    // The tag wins over the shader-wide caster, which does exist here.
    EXPECT_EQ(nullptr, shader->GetShadowCasterPassToUse(0)) << "this sub-shader casts no shadows";
    // Having no caster and no such tag, sub-shader 1 gets the shader-wide one.
    EXPECT_EQ(caster, shader->GetShadowCasterPassToUse(1));
    EXPECT_EQ(shader->GetRuntimeShader()->GetSubShader(2).GetPass(0), shader->GetShadowCasterPassToUse(2));
    // ForceNoShadowCasting concerns casting alone, so sub-shader 0 still gets the shader-wide
    // collector.
    EXPECT_EQ(collector, shader->GetShadowCollectorPassToUse(0));
    EXPECT_EQ(shader->GetRuntimeShader()->GetSubShader(2).GetPass(1), shader->GetShadowCollectorPassToUse(2));
}

TEST_F(ShaderAssetTest, BrokenShadersSwitchAtTheNextProcessingAndReloadsParseAgain)
{
    Shader* broken = MakeShader(NamedShader("Broken"));
    Shader* gone = MakeShader(NamedShader("Gone"));
    Shader* kept = MakeShader(NamedShader("Kept"));
    QueueBrokenShader(broken);
    // Queued twice on purpose: a duplicate must do no harm.
    QueueBrokenShader(broken);
    QueueBrokenShader(gone);
    // The ID is taken first, because the pointer is dead after the destroy. The queue still names
    // this shader, and processing has to pass over it.
    const int goneID = gone->GetInstanceID();
    DestroySingleObject(gone);
    ASSERT_EQ(nullptr, FindObjectByInstanceID(goneID));
    EXPECT_TRUE(broken->IsSupported()) << "the switch waits";
    ProcessBrokenShaders();
    EXPECT_FALSE(broken->IsSupported());
    EXPECT_EQ(nullptr, broken->GetShadowCasterPass());
    EXPECT_TRUE(kept->IsSupported());

    // Swaps the text beneath the parsed shader, so the name follows only once a reload parses it.
    TextAsset::SetScriptUnfiltered(*kept, core::string(NamedShader("Kept Again").c_str()));
    ReloadAllShaders();
    EXPECT_EQ("Kept Again", Name(*kept));
    EXPECT_TRUE(kept->IsSupported());
    // Its text was valid all along, so parsing again gives it a runtime shader of its own and
    // undoes the switch.
    EXPECT_TRUE(broken->IsSupported()) << "a reload parses every shader";
    EXPECT_FALSE(kept->NeedsParse());

    ReloadGraphicsResources(kReloadTextures);
    EXPECT_EQ("Kept Again", Name(*kept));
    TextAsset::SetScriptUnfiltered(*kept, core::string(NamedShader("Kept Third").c_str()));
    // Reaches the shaders through the general graphics reload instead of calling ReloadAllShaders
    // directly.
    ReloadGraphicsResources(kReloadShaders);
    EXPECT_EQ("Kept Third", Name(*kept)) << "the shaders' reload hook";
}

TEST(CGProgram, SerializesAsATextAssetAndIsNamedByItsOwnName)
{
    StartObjectModelOnce();
    CGProgram* program = static_cast<CGProgram*>(CreateObjectFromClassID(kClassID_CGProgram, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(nullptr, program);
    program->m_ProgramName = "Program";
    program->m_ProgramText = "text";
    program->SetScript(core::string("source"));
    // The declared name comes from m_ProgramName, not from the text.
    EXPECT_EQ("Program", std::string(program->GetDeclaredName().c_str()));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*program, bytes);
    TextAsset* plain = static_cast<TextAsset*>(CreateObjectFromClassID(kClassID_TextAsset, 0, kMemBaseObject, kCreateObjectDefault));
    // A plain TextAsset can read these bytes only if CGProgram writes the same layout. The equal
    // sizes below confirm that the program name and text add nothing to the stream.
    ReadObjectFromBuffer(*plain, bytes);
    EXPECT_EQ(core::string("source"), plain->GetScript());
    dynamic_array<uint8_t> again(kMemTempAlloc);
    WriteObjectToBuffer(*plain, again);
    EXPECT_EQ(bytes.size(), again.size());
    // No fixture cleans up here, so the test destroys both objects itself.
    DestroySingleObject(program);
    DestroySingleObject(plain);
}
