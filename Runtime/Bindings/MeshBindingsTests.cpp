/*
 * Runs static methods of the managed classes MeshCalls and SceneUtilityCalls through Mono, then
 * compares the text they return, the native objects they touched and the log with fixed
 * expectations. The fixture builds meshes, materials and drawable objects whose vertex positions
 * and counts are predictable, so expected values can be worked out by hand. Native objects cross
 * as managed wrappers, and a single returned string usually carries many results, so a mismatch in
 * one field fails the whole comparison. Tests that touch process-wide state, such as the last set
 * pass or the persistent manager, put it back themselves. Objects created by the managed side are
 * added to m_Made once the test has found them.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>
#include "Runtime/Bindings/ScriptingLastSetPass.h"
#include "Runtime/Bindings/ScriptingObjectConversion.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Renderers/LineRenderer.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Renderers/TextMesh.h"
#include "Runtime/Renderers/TrailRenderer.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/BuiltinResourceIDs.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingVBODevice.h"

namespace
{
    // Shared helpers for the tests below. Objects that do not come from a Make call of the base
    // fixture have their instance IDs added to m_Made by hand, so a new test that lets managed
    // code create a mesh should do the same.
    class MeshBindingsTest : public ScriptBehaviourTest
    {
    protected:
        // Returns the managed result as text. A null result becomes "(null)", so it can't be
        // mistaken for an empty string. Arguments follow Mono's invoke convention: an object
        // reference is passed as itself, a value type as the address of its value.
        std::string Call(const char* method, std::initializer_list<void*> arguments)
        {
            // The elements of an initializer_list are const, while the call takes a plain void*
            // array, so they are copied first.
            std::vector<void*> list(arguments);
            MonoObject* result = CallTestStatic("MeshCalls", method, list.data(), (int)list.size());
            return result != nullptr ? ToText(result) : std::string("(null)");
        }
        static MonoObject* W(Object* object) { return GetScriptingObject(object); }

        // The cast is unchecked and relies on T::kClassID naming exactly the class T.
        template<class T>
        T* Add(GameObject& gameObject)
        {
            return static_cast<T*>(AddComponent(gameObject, T::kClassID, nullptr));
        }

        // Needs at least subMeshes + 2 vertices, because the last sub-mesh's triangle refers to
        // vertex subMeshes + 1. With 8 vertices and 3 sub-meshes the highest index used is 4.
        Mesh* MakeMesh(const char* name, uint32_t vertexCount, uint32_t subMeshes = 1)
        {
            Mesh* mesh = Make<Mesh>();
            mesh->SetName(name);
            std::vector<Vector3f> positions(vertexCount);
            // The coordinates repeat with periods 7, 5 and 3, so the box stays small at any vertex
            // count. Four vertices give (0,0,0), (1,1,1), (2,2,2) and (3,3,0), a box from (0,0,0)
            // to (3,3,2).
            for (uint32_t i = 0; i < vertexCount; i++)
                positions[i] = Vector3f((float)(i % 7), (float)(i % 5), (float)(i % 3));
            mesh->SetVertices(positions.data(), vertexCount);
            // The sub-mesh count is set before the loop so that each index s handed to
            // SetTriangles names an existing sub-mesh.
            mesh->SetSubMeshCount(subMeshes);
            for (uint32_t s = 0; s < subMeshes; s++)
            {
                // Each sub-mesh gets one triangle fanned from vertex 0: sub-mesh 0 uses 0,1,2 and
                // sub-mesh 1 uses 0,2,3.
                const uint32_t triangle[3] = { 0, 1 + s, 2 + s };
                mesh->SetTriangles(triangle, 3, s, kPrimitiveTriangles);
            }
            return mesh;
        }

        Duroz::Material* MakeMaterial(const char* name)
        {
            // Created without going through Make, hence the explicit m_Made entry on the next
            // line.
            Duroz::Material* material = Duroz::Material::CreateMaterial(nullptr, 0);
            m_Made.push_back(material->GetInstanceID());
            material->SetName(name);
            return material;
        }

        // A game object with a filter of the mesh and a renderer of the materials.
        GameObject* MakeDrawn(Mesh* mesh, std::initializer_list<Duroz::Material*> materials)
        {
            GameObject* gameObject = MakeGameObject();
            Add<MeshFilter>(*gameObject)->SetSharedMesh(PPtr<Mesh>(mesh));
            MeshRenderer* renderer = Add<MeshRenderer>(*gameObject);
            // The slots are sized first, then filled in list order, so the material at position i
            // of the list belongs to sub-mesh i. The list may be longer or shorter than the mesh's
            // sub-mesh count, which the batching tests use.
            renderer->SetMaterialCount((int)materials.size());
            int i = 0;
            for (Duroz::Material* material : materials)
                renderer->SetMaterial(PPtr<Duroz::Material>(material), i++);
            return gameObject;
        }

        // Returns one managed array in the given order. A caller that keeps the pointer can see
        // changes managed code makes to the array's order, while the vector passed in stays as it
        // was.
        MonoArray* GameObjects(const std::vector<GameObject*>& objects)
        {
            MonoArray* array = CreateScriptingArray(EngineClass("GameObject"), objects.size());
            for (size_t i = 0; i < objects.size(); i++)
                ScriptingArraySetObject(array, i, W(objects[i]));
            return array;
        }
    };
}

TEST_F(MeshBindingsTest, AMeshBuiltFromArraysReadsBackChannelByChannelIntoFreshArrays)
{
    MonoString* name = CreateScriptingStringFromCString("Quad");
    // The address of the local pointer serves as an argument array of length one.
    MonoObject* managed = CallTestStatic("MeshCalls", "BuildQuad", (void**)&name, 1);
    Mesh* mesh = ScriptingObjectToObject<Mesh>(managed);
    // Stops the test here, since every later check dereferences the mesh.
    ASSERT_NE(nullptr, mesh);
    EXPECT_LT(mesh->GetInstanceID(), 0) << "made at run time";
    EXPECT_EQ(4u, mesh->GetVertexCount());
    EXPECT_EQ(1u, mesh->GetSubMeshCount());
    // Two triangles of three indices each, the same six that the read-back text lists as
    // t0,2,1,0,3,2.
    EXPECT_EQ(6u, mesh->GetTotalIndexCount());
    EXPECT_TRUE(mesh->IsReadable());
    EXPECT_STREQ("Quad", mesh->GetName());
    std::vector<Vector3f> positions(4);
    mesh->GetVertices(positions.data());
    EXPECT_EQ(Vector3f(1, 1, 0), positions[2]);
    // Positions and normals share one stream here, so a whole-block copy would read normals as
    // positions: every value below comes from stepping by the stride.
    EXPECT_EQ("4 distinct equal kept n-1 uv1,1 c9,6 t0,2,1,0,3,2 uv2 0 tangents 0 red 1,0", Call("ReadBack", { managed }));
}

TEST_F(MeshBindingsTest, AnUnreadableMeshLogsEachCallsTextAndStillAnswersItsOpenCalls)
{
    Mesh* mesh = MakeMesh("M", 4);
    mesh->SetIsReadable(false);
    // Capture starts once the mesh is prepared, so the exact total below counts only what the
    // managed calls log.
    LogEntryCapture log;
    EXPECT_EQ("v0 uv2 0 c0 c32 0 tri 0 b1.5 w0 strip 3 restrip 4 readable False,False cleared 0", Call("UseUnreadable", { W(mesh) }));
    // Five texts expected once each, plus the colors text twice, make the total of 7 checked at
    // the end. A call that starts or stops logging breaks that total even if its text is not
    // listed here.
    for (const char* text : { "Not allowed to access vertices on mesh 'M'", "Not allowed to access uv2 on mesh 'M'",
                              "Not allowed to call RecalculateNormals() on mesh 'M'", "Not allowed to call GetTriangles() on mesh 'M'",
                              "Not allowed to call SetIndices() on mesh 'M'" })
        EXPECT_EQ(1, log.Count(text)) << text << "\n" << log.Describe();
    EXPECT_EQ(2, log.Count("Not allowed to access colors on mesh 'M'")) << "colors and colors32 share a text";
    EXPECT_EQ(7u, log.Size()) << "MarkDynamic, UploadMeshData, bounds, strips and Clear are silent\n" << log.Describe();
}

TEST_F(MeshBindingsTest, SubMeshTopologyAndBlendShapeCallsKeepTheirCountsAndReportTheirErrors)
{
    Mesh* mesh = MakeMesh("S", 3);
    LogEntryCapture log;
    // The two failures surface differently: the blend shape error comes back as an exception type
    // and message inside the result, while the topology error appears only in the log.
    EXPECT_EQ("Quads 4 6 all 12 keep 3 top 0 one 1 shape System.ArgumentException|Blend shape data index out of range. index -1",
              Call("SubMeshes", { W(mesh) }));
    EXPECT_EQ(1, log.Count("Failed getting topology. Submesh index is out of bounds.")) << log.Describe();
}

TEST_F(MeshBindingsTest, SixtyFiveThousandFiveHundredThirtyFiveVerticesAreTheLimit)
{
    Mesh* mesh = MakeMesh("Big", 3);
    LogEntryCapture log;
    // Both numbers are 65535, the largest count the mesh takes, so the refused call leaves no
    // larger count behind.
    EXPECT_EQ("65535 65535", Call("VertexLimit", { W(mesh) }));
    // Only the presence of a log entry is required, not its text or how many there are.
    EXPECT_GE(log.Size(), 1u) << "the refusal is the mesh's to report";
}

TEST_F(MeshBindingsTest, ANegativeSubMeshCountLogsEvenOnADestroyedMesh)
{
    Mesh* mesh = MakeMesh("Gone", 3);
    // The wrapper has to be taken while the mesh is alive. After the destroy, the native pointer
    // must not be used again and only the managed object goes into the call.
    MonoObject* managed = W(mesh);
    DestroySingleObject(mesh);
    LogEntryCapture log;
    EXPECT_EQ("none", Call("NegativeSubMeshCount", { managed }));
    // The entry appears although no native mesh is left, so the sign of the count is tested before
    // the wrapper is resolved.
    EXPECT_EQ(1, log.Count("subMeshCount can't be set to negative value"));
}

TEST_F(MeshBindingsTest, BoneWeightsAndBindPosesCrossAsWholeRecords)
{
    Mesh* mesh = MakeMesh("Skin", 3);
    EXPECT_EQ("3 3 0.75 1 2 1", Call("Skin", { W(mesh) }));
    // Guards the element reads below. They look at different vertices and different members, a
    // bone index in record 0 and a weight in record 1, so a wrong record size or member offset
    // would show.
    ASSERT_EQ(3u, mesh->GetSkin().size());
    EXPECT_EQ(3, mesh->GetSkin()[0].boneIndex[0]);
    EXPECT_EQ(0.25f, mesh->GetSkin()[1].weight[0]);
}

TEST_F(MeshBindingsTest, CombiningSkipsARecordWithoutAMeshAndAppliesTheMatrices)
{
    Mesh* first = MakeMesh("A", 3);
    Mesh* second = MakeMesh("B", 3);
    Mesh* target = Make<Mesh>();
    LogEntryCapture log;
    // The leading 6 is the vertex count of the two 3-vertex sources together; the record without a
    // mesh adds none.
    EXPECT_EQ("6 1 12 6", Call("Combine", { W(first), W(second), W(target) })) << log.Describe();
    EXPECT_EQ(1u, log.Size()) << "one warning for the record without a mesh\n" << log.Describe();
    // The size check above doesn't end the test, so an empty log is handled here instead of
    // indexing entry 0.
    EXPECT_EQ(kLogModeWarning, log.Entries().empty() ? 0 : log.Entries()[0].mode);
}

TEST_F(MeshBindingsTest, ACombineInstanceOfADestroyedMeshHoldsNoMesh)
{
    Mesh* mesh = MakeMesh("Source", 3);
    EXPECT_EQ("True True True", Call("CombineInstanceOf", { W(mesh) }));
}

TEST_F(MeshBindingsTest, AFiltersMeshIsOneInstanceOfTheSharedMesh)
{
    Mesh* shared = MakeMesh("Rock", 3);
    GameObject* gameObject = MakeGameObject();
    MeshFilter* filter = Add<MeshFilter>(*gameObject);
    filter->SetSharedMesh(PPtr<Mesh>(shared));
    EXPECT_EQ("Rock Instance|True|True", Call("FilterInstances", { W(filter) }));
    // Reading the mesh from managed code replaced the filter's shared mesh with its own copy, so
    // the native getter now returns that copy. The owner ID ties it to this filter.
    Mesh* own = filter->GetSharedMesh();
    ASSERT_NE(shared, own);
    EXPECT_EQ(filter->GetInstanceID(), own->GetOwner());
    m_Made.push_back(own->GetInstanceID());
}

TEST_F(MeshBindingsTest, RendererMaterialsInstanceOnReadAndSharedOnesAreStoredAsGiven)
{
    GameObject* gameObject = MakeGameObject();
    MeshRenderer* renderer = Add<MeshRenderer>(*gameObject);
    Duroz::Material* shared = MakeMaterial("Stone");
    Duroz::Material* fallback = Duroz::Material::GetBuiltinDiffuseMaterial();
    ASSERT_NE(nullptr, fallback);
    // The name of the built-in material is read at run time, so the expected text is assembled
    // around it and does not depend on what that material is called.
    const std::string expected = "none|" + std::string(fallback->GetName()) + " (Instance)|True|True|True|1|Stone (Instance)|False|1|0|True|"
                               + "System.NullReferenceException|material array is null|2|True";
    EXPECT_EQ(expected, Call("RendererMaterials", { W(renderer), W(shared) }));
    // Ensures slot 0 exists before it is read.
    ASSERT_EQ(2, renderer->GetMaterialCount());
    EXPECT_EQ(shared, renderer->GetMaterial(0).Resolve()) << "the shared material is stored, not copied";
}

TEST_F(MeshBindingsTest, RendererFieldsTruncateClampAndRefuseAsTheRendererDoes)
{
    GameObject* gameObject = MakeGameObject();
    MeshRenderer* renderer = Add<MeshRenderer>(*gameObject);
    // mono_object_new only allocates; the default constructor runs in the separate init call that
    // follows.
    MonoObject* block = mono_object_new(mono_domain_get(), EngineClass("MaterialPropertyBlock"));
    mono_runtime_object_init(block);
    // Read before the managed call, because the last field of the expected text is this number.
    const int slots = renderer->GetMaterialCount();
    LogEntryCapture log;
    EXPECT_EQ("4464|0|0|-1|3|-1|-1|5|False,True|System.NullReferenceException|dest property block is null|False,0|" + std::to_string(slots),
              Call("RendererFields", { W(renderer), block }));
    EXPECT_EQ(1, log.Count("Lightmap index must be less than 256")) << log.Describe();
    // The stored value 4464 sits in the upper 16 bits of the sort key and the lower half stays 0,
    // giving 292552704.
    EXPECT_EQ(((uint32_t)4464 << 16), renderer->GetSortKey());
    EXPECT_FALSE(renderer->IsPartOfStaticBatch()) << "a negative subset index makes no subset list";
}

TEST_F(MeshBindingsTest, RendererBoundsAreTheMeshBoxInTheWorld)
{
    GameObject* gameObject = MakeDrawn(MakeMesh("Box", 4), { MakeMaterial("Paint") });
    gameObject->QueryComponent<Transform>()->SetPosition(Vector3f(10, 0, 0));
    // The local box spans 0 to 3 in x, so its centre is 1.5 and moving the object by 10 gives
    // 11.5. The fourth vertex counts although no triangle uses it: the triangle's own vertices
    // alone would end at 2 and give 11.
    EXPECT_EQ("11.5,1.5,1.5,1", Call("BoundsOf", { W(gameObject->QueryComponent<MeshRenderer>()) }));
    GameObject* bare = MakeGameObject();
    EXPECT_EQ("0,0,0,0", Call("BoundsOf", { W(Add<MeshRenderer>(*bare)) })) << "a zeroed box without a mesh";
}

TEST_F(MeshBindingsTest, RenderWithoutAPassLogsAndDrawsNothingEvenForADestroyedRenderer)
{
    // The last set pass is global, so it is cleared first; a pass left by earlier code would let
    // Render go on.
    GetScriptingLastSetPass() = ScriptingLastSetPass();
    GameObject* gameObject = MakeGameObject();
    MeshRenderer* renderer = Add<MeshRenderer>(*gameObject);
    MonoObject* managed = W(renderer);
    int index = 0;
    LogEntryCapture log;
    void* arguments[2] = { managed, &index };
    CallTestStatic("MeshCalls", "Render", arguments, 2);
    // Destroying the object takes its renderer with it. The managed wrapper in the argument array
    // remains and is reused for the second call.
    DestroyObjectImmediate(gameObject);
    MonoObject* raised = nullptr;
    // Invoked directly so that an exception lands in raised and can be checked. With the log count
    // of 2, this shows that both calls stopped at the missing pass.
    mono_runtime_invoke(TestMethod("MeshCalls", "Render", 2), nullptr, arguments, &raised);
    EXPECT_EQ(nullptr, raised) << "the missing pass is told before the renderer is looked at";
    EXPECT_EQ(2, log.Count("Render requires material.SetPass before!")) << log.Describe();
}

// After a pass is set, Render draws the material's subset at the renderer's transform and hands
// the device back its view and world matrices.
TEST_F(MeshBindingsTest, RenderAfterAPassDrawsTheSubsetAndRestoresTheDeviceMatrices)
{
    // The recording device stands in as the current one for the scope's lifetime and keeps every
    // vertex buffer it creates, which is how draws are counted below.
    RecordingVBODevice device;
    ScopedGfxDevice scope(device);
    Mesh* mesh = MakeMesh("Drawn", 4);
    GameObject* gameObject = MakeDrawn(mesh, { MakeMaterial("Paint") });
    gameObject->QueryComponent<Transform>()->SetPosition(Vector3f(3, 4, 5));
    MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>();
    Shader* shader = Make<Shader>();
    VertexChannelBindings channels;
    // The global now points at the local channels, so it must be reset before this function
    // returns, as is done near the end.
    GetScriptingLastSetPass() = ScriptingLastSetPass{ shader->GetInstanceID(), &channels };
    Matrix4x4f view, world;
    // View, world and the renderer's position (3,4,5) are all different and none is the identity,
    // so a matrix that Render set and did not restore would be noticed.
    view.SetTranslate(Vector3f(0, 0, -10));
    world.SetTranslate(Vector3f(1, 1, 1));
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    LogEntryCapture log;
    int index = 0;
    void* arguments[2] = { W(renderer), &index };
    CallTestStatic("MeshCalls", "Render", arguments, 2);
    // Draws are summed over all buffers ever created, skipping null entries. The count is
    // therefore cumulative: after the second call, a total still at 1 means that nothing was
    // added.
    size_t draws = 0;
    for (RecordingVBO* vbo : device.created)
        draws += vbo != nullptr ? vbo->draws.size() : 0;
    EXPECT_EQ(1u, draws);
    EXPECT_EQ(0, std::memcmp(view.m_Data, device.GetViewMatrix().m_Data, sizeof(view.m_Data)));
    EXPECT_EQ(0, std::memcmp(world.m_Data, device.GetWorldMatrix().m_Data, sizeof(world.m_Data)));
    // A slot the renderer does not have draws nothing and says nothing.
    index = 1;
    CallTestStatic("MeshCalls", "Render", arguments, 2);
    size_t after = 0;
    for (RecordingVBO* vbo : device.created)
        after += vbo != nullptr ? vbo->draws.size() : 0;
    EXPECT_EQ(1u, after);
    EXPECT_EQ(0u, log.Size()) << log.Describe();
    // A destroyed shader reads as no pass.
    DestroySingleObject(shader);
    // The argument array holds the address of index, so this assignment changes the next call.
    // Slot 0 is valid again, which leaves the destroyed shader as the reason for the message.
    index = 0;
    CallTestStatic("MeshCalls", "Render", arguments, 2);
    EXPECT_EQ(1, log.Count("Render requires material.SetPass before!"));
    GetScriptingLastSetPass() = ScriptingLastSetPass();
    DestroyObjectImmediate(gameObject);
}

TEST_F(MeshBindingsTest, TextMeshColourFontAndLayoutFields)
{
    // The manager is created only when there is none, and the flag makes sure that just a manager
    // made here is deleted at the end.
    const bool ownPersistentManager = GetPersistentManager() == nullptr;
    if (ownPersistentManager)
        CreatePathNamePersistentManager();
    const int fontID = BuiltinResourceInstanceID(kClassID_Font, "Arial.ttf");
    ASSERT_NE(0, fontID);
    // The font is created under the very ID that the built-in resource "Arial.ttf" maps to, so a
    // lookup by that ID finds this object.
    Font* builtin = static_cast<Font*>(CreateObjectFromClassID(kClassID_Font, fontID, kMemBaseObject, kCreateObjectDefault));
    builtin->Reset();
    builtin->SetName("Arial");
    GameObject* gameObject = MakeGameObject();
    TextMesh* text = Add<TextMesh>(*gameObject);
    // The colour is kept in 8 bits per channel, so the alpha reads back as 128/255 = 0.5019608.
    // The enum names LowerRight and Center match the native values 8 and 1 checked below.
    EXPECT_EQ("1,0,0,0.5019608|Arial|True|Town|LowerRight|Center|14|0.5", Call("Text", { W(text) }));
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 128), text->GetColor());
    EXPECT_EQ("Town", std::string(text->GetText().c_str()));
    EXPECT_EQ(8, text->GetAnchor());
    EXPECT_EQ(1, text->GetAlignment());
    // The text mesh goes before the font it uses, and the manager last.
    DestroyObjectImmediate(gameObject);
    DestroySingleObject(builtin);
    if (ownPersistentManager)
        DeletePersistentManager();
}

TEST_F(MeshBindingsTest, LineAndTrailCallsReachTheirRenderers)
{
    GameObject* lineObject = MakeGameObject();
    LineRenderer* line = Add<LineRenderer>(*lineObject);
    LogEntryCapture log;
    // The returned text is not looked at; the log and the native renderer show the result.
    Call("Line", { W(line) });
    EXPECT_EQ(1, log.Count("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!")) << log.Describe();
    EXPECT_EQ(1, log.Count("LineRenderer.SetPosition index out of bounds!")) << log.Describe();
    // The refused negative count and the out-of-range position leave two positions in place. This
    // also guards the read of element 1.
    ASSERT_EQ(2u, line->GetPositions().size());
    EXPECT_EQ(Vector3f(1, 0, 0), line->GetPositions()[1]);
    EXPECT_FALSE(line->GetUseWorldSpace());
    EXPECT_EQ(0.25f, line->GetParameters().endWidth);
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), line->GetParameters().startColor);
    EXPECT_EQ(ColorRGBA32(0, 0, 255, 128), line->GetParameters().endColor);

    GameObject* trailObject = MakeGameObject();
    TrailRenderer* trail = Add<TrailRenderer>(*trailObject);
    EXPECT_EQ("2.5 1.5 0.5 True", Call("Trail", { W(trail) }));
}

TEST_F(MeshBindingsTest, SkinnedRendererBonesBoundsAndBaking)
{
    GameObject* gameObject = MakeGameObject();
    SkinnedMeshRenderer* skin = Add<SkinnedMeshRenderer>(*gameObject);
    GameObject* boneObject = MakeGameObject();
    Transform* bone = boneObject->QueryComponent<Transform>();
    Mesh* mesh = MakeMesh("Body", 3);
    EXPECT_EQ("2 True True 0 True Bone2 True True 2,3 0 System.NullReferenceException|", Call("Skinned", { W(skin), W(bone), W(mesh) }));
    EXPECT_EQ(mesh, skin->GetMesh());
    // Compared by instance ID, because the renderer hands out its root bone as a reference, not as
    // a plain pointer.
    EXPECT_EQ(bone->GetInstanceID(), skin->GetRootBone().GetInstanceID());
    EXPECT_EQ(2, skin->GetQuality());
}

TEST_F(MeshBindingsTest, BoneWeightsHashAndCompareAsDocumented)
{
    // No arguments, so a null array with length 0 is passed. The result holds four numbers
    // followed by seven truth values, and the negative hashes are matched to the last digit.
    MonoObject* result = CallTestStatic("MeshCalls", "BoneWeights", nullptr, 0);
    EXPECT_EQ("0 11 -268435456 -67633152 True False True False False False False", ToText(result));
}

// Three boxes of 30000, 30000 and 10000 vertices under one material: the first two share a
// combined mesh, the third is alone in its batch and keeps its own.
TEST_F(MeshBindingsTest, StaticBatchingCutsAtTheVertexLimitAndRedirectsTheBatchedObjects)
{
    // 30000 + 30000 = 60000 vertices fit in one mesh, while adding the third object would make
    // 70000, beyond the 65535 a mesh can hold.
    Duroz::Material* material = MakeMaterial("Shared");
    GameObject* a = MakeDrawn(MakeMesh("A", 30000), { material });
    GameObject* b = MakeDrawn(MakeMesh("B", 30000), { material });
    GameObject* c = MakeDrawn(MakeMesh("C", 10000), { material });
    GameObject* root = MakeGameObject();
    root->SetName("Town");
    LogEntryCapture log;
    // The temporary vector lives until the end of the full expression, so its data stays valid
    // during the call.
    CallTestStatic("MeshCalls", "StaticCombine", std::vector<void*>{ GameObjects({ a, b, c }), W(root) }.data(), 2);
    EXPECT_EQ(0u, log.Size()) << log.Describe();
    const std::string batchedA = Call("BatchState", { W(a) });
    const std::string batchedB = Call("BatchState", { W(b) });
    // A prefix match, as the rest varies: the minus sign after the bar starts a negative run-time
    // instance ID whose digits are not known beforehand.
    EXPECT_EQ(0u, batchedA.find("Combined Mesh (root: Town)|-")) << batchedA;
    EXPECT_EQ(batchedA, batchedB);
    EXPECT_EQ("C|0|False|1", Call("BatchState", { W(c) }));
    Mesh* combined = a->QueryComponent<MeshFilter>()->GetSharedMesh();
    ASSERT_NE(nullptr, combined);
    m_Made.push_back(combined->GetInstanceID());
    EXPECT_EQ(60000u, combined->GetVertexCount());
    // One sub-mesh for each source object; sharing a material does not merge them.
    EXPECT_EQ(2u, combined->GetSubMeshCount());
    EXPECT_FALSE(combined->IsReadable());
    EXPECT_EQ(combined->GetInstanceID(), a->QueryComponent<MeshRenderer>()->GetStaticBatchIndex());

    // A second combine finds every batched renderer already batched.
    CallTestStatic("MeshCalls", "StaticCombine", std::vector<void*>{ GameObjects({ a, b, c }), W(root) }.data(), 2);
    // The pointer is unchanged, so A and B were not combined again, which leaves C as the only
    // candidate and still alone.
    EXPECT_EQ(combined, b->QueryComponent<MeshFilter>()->GetSharedMesh());
    EXPECT_EQ("C|0|False|1", Call("BatchState", { W(c) }));
}

TEST_F(MeshBindingsTest, StaticBatchingTrimsExtraMaterialsAndTakesOnlyMaterialledSubMeshes)
{
    Duroz::Material* m1 = MakeMaterial("M1");
    Duroz::Material* m2 = MakeMaterial("M2");
    Duroz::Material* m3 = MakeMaterial("M3");
    // Three materials on two sub-meshes: the third is dropped with a warning. The next object is
    // the reverse, with one material on three sub-meshes, so only its sub-mesh 0 has something to
    // be drawn with.
    GameObject* extra = MakeDrawn(MakeMesh("TwoSubsets", 8, 2), { m1, m2, m3 });
    GameObject* fewer = MakeDrawn(MakeMesh("ThreeSubsets", 8, 3), { m1 });
    LogEntryCapture log;
    // A null root makes the combined mesh's name say "scene" where a root's name would stand.
    CallTestStatic("MeshCalls", "StaticCombine", std::vector<void*>{ GameObjects({ extra, fewer }), nullptr }.data(), 2);
    int warnings = 0;
    // Only messages that start with this text are counted, so other log entries do not matter
    // here.
    for (const LogEntryCapture::Entry& entry : log.Entries())
        warnings += entry.message.find("Mesh has more materials (3) than subsets (2)") == 0 ? 1 : 0;
    EXPECT_EQ(1, warnings) << log.Describe();
    EXPECT_EQ(2, extra->QueryComponent<MeshRenderer>()->GetMaterialCount());
    Mesh* combined = extra->QueryComponent<MeshFilter>()->GetSharedMesh();
    ASSERT_NE(nullptr, combined);
    m_Made.push_back(combined->GetInstanceID());
    EXPECT_EQ(0, std::string(combined->GetName()).find("Combined Mesh (root: scene)")) << combined->GetName();
    EXPECT_EQ(16u, combined->GetVertexCount()) << "every vertex of both meshes";
    EXPECT_EQ(3u, combined->GetSubMeshCount()) << "two of the first mesh, only sub-mesh 0 of the second";
    EXPECT_EQ(combined, fewer->QueryComponent<MeshFilter>()->GetSharedMesh());
    const dynamic_array<uint32_t>& subsets = fewer->QueryComponent<MeshRenderer>()->GetSubsetIndices();
    ASSERT_EQ(1u, subsets.size());
    // The first mesh takes combined sub-meshes 0 and 1, so the second object's only subset is
    // number 2.
    EXPECT_EQ(2u, subsets[0]);
}

TEST_F(MeshBindingsTest, StaticBatchingLeavesUnsuitableObjectsAndSortsTheArrayInPlace)
{
    Duroz::Material* first = MakeMaterial("First");
    Duroz::Material* second = MakeMaterial("Second");
    GameObject* disabled = MakeDrawn(MakeMesh("Disabled", 8), { first });
    disabled->QueryComponent<MeshRenderer>()->SetEnabled(false);
    Mesh* locked = MakeMesh("Locked", 8);
    locked->SetIsReadable(false);
    GameObject* unreadable = MakeDrawn(locked, { first });
    GameObject* bare = MakeGameObject();
    Add<MeshRenderer>(*bare);
    GameObject* p = MakeDrawn(MakeMesh("P", 8), { second });
    GameObject* q = MakeDrawn(MakeMesh("Q", 8), { first });
    GameObject* r = MakeDrawn(MakeMesh("R", 8), { second });

    // Materials are interleaved with the unsuitable objects, so the expected order can't come from
    // leaving the array alone.
    std::vector<GameObject*> objects = { p, disabled, q, bare, r, unreadable };
    // The pointer is kept because the managed side sorts this same array, which is read back
    // afterwards.
    MonoArray* array = GameObjects(objects);
    CallTestStatic("MeshCalls", "StaticCombine", std::vector<void*>{ array, nullptr }.data(), 2);
    EXPECT_EQ("Disabled|0|False|1", Call("BatchState", { W(disabled) }));
    EXPECT_EQ("Locked|0|False|1", Call("BatchState", { W(unreadable) }));
    // The first material's objects sort before the second's, the bare one (no material) first.
    const int firstID = first->GetInstanceID(), secondID = second->GetInstanceID();
    // A negative ID is what puts the bare object's 0 at the end of the ascending order.
    ASSERT_LT(firstID, 0);
    std::vector<int> order;
    for (size_t i = 0; i < objects.size(); i++)
    {
        GameObject* o = ScriptingObjectToObject<GameObject>(ScriptingArrayGetObject(array, i));
        MeshRenderer* renderer = o->QueryComponent<MeshRenderer>();
        // The bare object is entered as 0 without asking its renderer for a material.
        order.push_back(o == bare ? 0 : renderer->GetMaterial(0).GetInstanceID());
    }
    // Which material has the lower ID is not assumed. Three objects use the first and two the
    // second, so the sorted IDs are either three low and two high or two low and three high. Slot
    // 1 is low and slot 4 is high in both cases.
    const int low = std::min(firstID, secondID), high = std::max(firstID, secondID);
    EXPECT_EQ(low, order[1]) << "the bare object has no filter and sorts as material 0, after the negative IDs";
    EXPECT_EQ(0, order[5]);
    EXPECT_EQ(high, order[4]);
    Mesh* combined = p->QueryComponent<MeshFilter>()->GetSharedMesh();
    ASSERT_NE(nullptr, combined);
    m_Made.push_back(combined->GetInstanceID());
    EXPECT_EQ(combined, r->QueryComponent<MeshFilter>()->GetSharedMesh()) << "P and R share the second material";
}

TEST_F(MeshBindingsTest, TheStaticOnlyGatheringCombinesNothingHere)
{
    Duroz::Material* material = MakeMaterial("Shared");
    GameObject* root = MakeGameObject();
    GameObject* a = MakeDrawn(MakeMesh("A", 8), { material });
    GameObject* b = MakeDrawn(MakeMesh("B", 8), { material });
    a->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>());
    b->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>());
    // Passed by address as a value type, so the same variable is changed for the second call.
    // Nothing here marks the objects as static.
    MonoBoolean onlyStatic = 1;
    CallTestStatic("MeshCalls", "StaticCombineUnder", std::vector<void*>{ W(root), &onlyStatic }.data(), 2);
    EXPECT_EQ("A|0|False|1", Call("BatchState", { W(a) }));
    // The same hierarchy now combines, which shows that the flag alone kept the objects apart in
    // the first call.
    onlyStatic = 0;
    CallTestStatic("MeshCalls", "StaticCombineUnder", std::vector<void*>{ W(root), &onlyStatic }.data(), 2);
    Mesh* combined = a->QueryComponent<MeshFilter>()->GetSharedMesh();
    ASSERT_NE(nullptr, combined);
    m_Made.push_back(combined->GetInstanceID());
    EXPECT_EQ(combined, b->QueryComponent<MeshFilter>()->GetSharedMesh());
    EXPECT_EQ(16u, combined->GetVertexCount());
}

// The public forms: the root's form gathers every object under the root, static or not.
TEST_F(MeshBindingsTest, ThePublicCombineFormsReachTheCombiner)
{
    Duroz::Material* material = MakeMaterial("Shared");
    GameObject* root = MakeGameObject();
    root->SetName("Yard");
    GameObject* a = MakeDrawn(MakeMesh("A", 8), { material });
    GameObject* b = MakeDrawn(MakeMesh("B", 8), { material });
    // Shares the material but has no parent under the root, so only its place in the hierarchy can
    // exclude it.
    GameObject* outside = MakeDrawn(MakeMesh("Outside", 8), { material });
    a->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>());
    b->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>());
    CallTestStatic("SceneUtilityCalls", "CombineUnder", std::vector<void*>{ W(root) }.data(), 1);
    Mesh* combined = a->QueryComponent<MeshFilter>()->GetSharedMesh();
    ASSERT_NE(nullptr, combined);
    m_Made.push_back(combined->GetInstanceID());
    EXPECT_EQ(0, std::string(combined->GetName()).find("Combined Mesh (root: Yard)")) << combined->GetName();
    EXPECT_EQ(combined, b->QueryComponent<MeshFilter>()->GetSharedMesh());
    EXPECT_EQ(16u, combined->GetVertexCount());
    // Has to be checked before the next combine, which takes this object in and replaces its mesh.
    EXPECT_EQ("Outside|0|False|1", Call("BatchState", { W(outside) }));

    GameObject* c = MakeDrawn(MakeMesh("C", 8), { material });
    // The second form takes an explicit array, so objects with no common parent can be combined;
    // with a null root the name falls back to "scene".
    CallTestStatic("SceneUtilityCalls", "CombineGiven", std::vector<void*>{ GameObjects({ outside, c }), nullptr }.data(), 2);
    Mesh* given = c->QueryComponent<MeshFilter>()->GetSharedMesh();
    ASSERT_NE(nullptr, given);
    m_Made.push_back(given->GetInstanceID());
    EXPECT_EQ(given, outside->QueryComponent<MeshFilter>()->GetSharedMesh());
    EXPECT_EQ(0, std::string(given->GetName()).find("Combined Mesh (root: scene)")) << given->GetName();
}
