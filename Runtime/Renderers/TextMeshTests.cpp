/*
 * Checks the geometry a TextMesh produces, when it is regenerated, and which mesh its renderer
 * gets. Most tests build an object through MakeTextMesh with a fixed-size font, change a setting
 * and compare the corners of the real vertices with sizes worked out by hand. The generator's
 * entry count serves as a probe for whether a layout ran at all.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/TextMesh.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Tests/Support/BuiltinResourceIDs.h"
#include "Tests/Support/FontTestFixture.h"
#include "Tests/Support/GameObjectTestFixture.h"

namespace
{
    class TextMeshTest : public FontTest
    {
    protected:
        void SetUp() override
        {
            FontTest::SetUp();
            m_Font = CreateFixedFont();
        }

        // On an active game object with its MeshRenderer; the text is set last.
        TextMesh* MakeTextMesh(const char* text, bool active = true)
        {
            Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            AddComponent(*gameObject, kClassID_Transform, nullptr);
            // The MeshRenderer is not added by hand: it arrives together with the TextMesh.
            TextMesh* textMesh = static_cast<TextMesh*>(AddComponent(*gameObject, kClassID_TextMesh, nullptr));
            if (active)
                gameObject->Activate();
            // Set while the text is still empty, so the SetText below is the first layout with
            // characters in it.
            textMesh->SetFont(PPtr<Font>::FromInstanceID(m_Font->GetInstanceID()));
            textMesh->SetText(text);
            return textMesh;
        }

        // Measures the vertices themselves, not the mesh's stored box, so wrong geometry can't
        // hide behind right bounds.
        static void Bounds(Mesh& mesh, Vector3f& low, Vector3f& high)
        {
            std::vector<Vector3f> vertices(mesh.GetVertexCount());
            mesh.GetVertices(vertices.data());
            // at() throws on a mesh without vertices, which fails the test instead of reading past
            // the end.
            low = high = vertices.at(0);
            for (const Vector3f& v : vertices)
            {
                low = Vector3f(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
                high = Vector3f(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
            }
        }

        Font* m_Font = nullptr;
    };

    void ExpectNear(const Vector3f& expected, const Vector3f& actual)
    {
        // Steps of 0.1 are not exact in floating point, so a small tolerance is allowed.
        EXPECT_NEAR(expected.x, actual.x, 1e-4f);
        EXPECT_NEAR(expected.y, actual.y, 1e-4f);
        EXPECT_NEAR(expected.z, actual.z, 1e-4f);
    }
}

TEST_F(TextMeshTest, TheAnchorPutsItsCornerAtTheOrigin)
{
    // Two characters of 8 x 10 font pixels at 0.1 units per pixel.
    TextMesh* upperLeft = MakeTextMesh("ab");
    Vector3f low, high;
    Bounds(*upperLeft->GetMesh(), low, high);
    // 2 x 8 pixels give a width of 1.6 and 10 pixels a height of 1. The text hangs below the
    // origin, so y runs from -1 to 0.
    ExpectNear(Vector3f(0.0f, -1.0f, 0.0f), low);
    ExpectNear(Vector3f(1.6f, 0.0f, 0.0f), high);

    TextMesh* lowerRight = MakeTextMesh("ab");
    // With the lower right corner at the origin, the same block lies to the left of it and above.
    lowerRight->SetAnchor(8);
    Bounds(*lowerRight->GetMesh(), low, high);
    ExpectNear(Vector3f(-1.6f, 0.0f, 0.0f), low);
    ExpectNear(Vector3f(0.0f, 1.0f, 0.0f), high);

    MeshRenderer* renderer = lowerRight->GetGameObject()->QueryComponentExact<MeshRenderer>();
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(lowerRight->GetMesh()->GetInstanceID(), renderer->GetSharedMeshPPtr().GetInstanceID());
}

TEST_F(TextMeshTest, ACentredAnchorAndAlignmentCentreTheBlock)
{
    // W = 100 font pixels (12 characters of 8 and one of 4), H = 20 (two lines): offset (0, 10).
    TextMesh* textMesh = MakeTextMesh("aaaaaaaaaaaai\nb");
    textMesh->SetAlignment(1);
    textMesh->SetAnchor(4);
    Vector3f low, high;
    Bounds(*textMesh->GetMesh(), low, high);
    // 100 pixels make 10 units and 20 make 2, so the centred block reaches 5 and 1 to either side.
    ExpectNear(Vector3f(-5.0f, -1.0f, 0.0f), low);
    ExpectNear(Vector3f(5.0f, 1.0f, 0.0f), high);
    textMesh->SetOffsetZ(2.5f);
    Bounds(*textMesh->GetMesh(), low, high);
    // The z offset arrives unscaled although a font pixel is only 0.1 units.
    EXPECT_FLOAT_EQ(2.5f, low.z);
}

TEST_F(TextMeshTest, CharacterSizeScalesGeometryAndBounds)
{
    TextMesh* textMesh = MakeTextMesh("ab");
    textMesh->SetCharacterSize(2.0f);
    Vector3f low, high;
    Bounds(*textMesh->GetMesh(), low, high);
    // Twice the character size gives 0.2 units per pixel: 16 x 0.2 = 3.2 wide and 10 x 0.2 = 2
    // high.
    ExpectNear(Vector3f(0.0f, -2.0f, 0.0f), low);
    ExpectNear(Vector3f(3.2f, 0.0f, 0.0f), high);
    const AABB& box = textMesh->GetMesh()->GetLocalAABB();
    // The middle of x 0 to 3.2 and y -2 to 0; the extent holds half sizes.
    ExpectNear(Vector3f(1.6f, -1.0f, 0.0f), box.m_Center);
    ExpectNear(Vector3f(1.6f, 1.0f, 0.0f), box.m_Extent);
}

TEST_F(TextMeshTest, OnlyChangedValuesRegenerate)
{
    TextMesh* textMesh = MakeTextMesh("ab");
    // Drops the layouts made by MakeTextMesh, so an entry counted below must come from a later
    // setter.
    TextMeshGenerator::Flush();
    textMesh->SetText("ab");
    // White and anchor 0 are the constructor's values, so neither call changes anything.
    textMesh->SetColor(ColorRGBA32(255, 255, 255, 255));
    textMesh->SetAnchor(0);
    EXPECT_EQ(0u, TextMeshGenerator::GetEntryCount()) << "equal values lay nothing out";
    // A change in alpha alone is enough to count as a new colour.
    textMesh->SetColor(ColorRGBA32(255, 255, 255, 128));
    EXPECT_EQ(1u, TextMeshGenerator::GetEntryCount());
    std::vector<ColorRGBA32> colors(textMesh->GetMesh()->GetVertexCount());
    textMesh->GetMesh()->GetColors32(colors.data());
    EXPECT_EQ(128, colors[0].a);
}

TEST_F(TextMeshTest, AnInactiveTextMeshGeneratesWhenActivated)
{
    Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
    AddComponent(*gameObject, kClassID_Transform, nullptr);
    TextMesh* textMesh = static_cast<TextMesh*>(AddComponent(*gameObject, kClassID_TextMesh, nullptr));
    MeshRenderer* renderer = gameObject->QueryComponentExact<MeshRenderer>();
    ASSERT_NE(nullptr, renderer);
    // The renderer exists but was given no mesh, because setup returns early on an inactive
    // object.
    EXPECT_EQ(0, renderer->GetSharedMeshPPtr().GetInstanceID());
    EXPECT_EQ(0u, TextMeshGenerator::GetEntryCount());
    gameObject->Activate();
    // The mesh is assigned even though the text is empty.
    EXPECT_NE(0, renderer->GetSharedMeshPPtr().GetInstanceID());
    EXPECT_EQ(textMesh->GetMesh()->GetInstanceID(), renderer->GetSharedMeshPPtr().GetInstanceID());
}

TEST_F(TextMeshTest, WithoutAFontTheBuiltinArialIsUsed)
{
    // A manager that is already there is used and left alone; only one made here is deleted at the
    // end.
    const bool ownPersistentManager = GetPersistentManager() == nullptr;
    if (ownPersistentManager)
        CreatePathNamePersistentManager();
    const int fontID = BuiltinResourceInstanceID(kClassID_Font, "Arial.ttf");
    ASSERT_NE(0, fontID);
    Font* builtin = static_cast<Font*>(CreateObjectFromClassID(kClassID_Font, fontID, kMemBaseObject, kCreateObjectDefault));
    builtin->Reset();
    // Made without AddComponent, so this also covers layout without a renderer to hand the mesh
    // to.
    TextMesh* textMesh = Create<TextMesh>();
    EXPECT_EQ(builtin, textMesh->GetFont());
    textMesh->SetText("x");
    EXPECT_EQ(8u, textMesh->GetMesh()->GetVertexCount());
    DestroySingleObject(textMesh);
    DestroySingleObject(builtin);
    EXPECT_EQ(nullptr, GetBuiltinFont()) << "a destroyed built-in font is looked up again";
    if (ownPersistentManager)
        DeletePersistentManager();
}
