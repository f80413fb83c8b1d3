/*
 * Exercises both renderer bindings through the interface pointers that the binding cache returns,
 * so registration, generation, binding and value access are tested together. Bind runs
 * GenerateBinding and then BindValue, and gives back a curve ready for the get and set calls. The
 * renderers are mesh renderers, and their materials come from shaders written as text. Several
 * cases compare whole attribute codes or target words, so a change to the bit layout has to be
 * made here as well.
 */
#include <gtest/gtest.h>
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/RendererAnimationBinding.h"
#include "Runtime/Renderers/RendererMaterialAnimationBinding.h"
#include "Runtime/Shaders/MaterialTestFixture.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"
#include "Tests/Support/LogCapture.h"

using Duroz::Material;
using ShaderLab::FastPropertyName;

namespace
{
    class RendererBindingTest : public MaterialTest
    {
    protected:
        void SetUp() override
        {
            MaterialTest::SetUp();
            AnimationBindingCache& cache = GetAnimationBindingCache();
            slots = cache.GetCustomBinding(kRendererMaterialSlotCustomBindingIndex);
            properties = cache.GetCustomBinding(kRendererMaterialPropertyCustomBindingIndex);
            // A fatal failure in SetUp makes the test framework skip the test body, so no test
            // dereferences a null binding.
            ASSERT_NE(nullptr, slots);
            ASSERT_NE(nullptr, properties);
        }

        MeshRenderer* RendererWith(std::initializer_list<Material*> materials)
        {
            MeshRenderer* renderer = Create<MeshRenderer>();
            // The list is sized first because SetMaterial on a slot past the end stores nothing.
            renderer->SetMaterialCount((int)materials.size());
            int slot = 0;
            for (Material* material : materials)
            {
                PPtr<Material> reference;
                reference = material;
                renderer->SetMaterial(reference, slot++);
            }
            return renderer;
        }

        // Generated and bound as the binding cache would do it.
        GenericBoundCurve Bind(const IAnimationBinding& binding, Renderer& renderer, const char* attribute, bool isPPtrCurve, int& kind)
        {
            GenericBinding generic;
            // The non-fatal form is needed here, as the fatal assertions only compile in functions
            // that return void.
            EXPECT_TRUE(binding.GenerateBinding(attribute, isPPtrCurve, generic)) << attribute;
            GenericBoundCurve curve;
            curve.targetObject = &renderer;
            kind = binding.BindValue(renderer, generic, curve);
            return curve;
        }

        IAnimationBinding* slots = nullptr;
        IAnimationBinding* properties = nullptr;
    };
}

TEST_F(RendererBindingTest, BothAreRegisteredForTheRendererClass)
{
    bool slot = false, property = false;
    for (const AnimationBindingCache::CustomBindingRegistration& registration : GetAnimationBindingCache().GetCustomBindingRegistrations())
    {
        // Class 25 and the indices 21 and 22 are written as numbers on purpose of the check:
        // comparing with the constants would still pass after a constant was changed.
        slot = slot || (registration.classID == 25 && registration.customIndex == 21);
        property = property || (registration.classID == 25 && registration.customIndex == 22);
    }
    EXPECT_TRUE(slot);
    EXPECT_TRUE(property);
}

TEST_F(RendererBindingTest, MaterialAttributesCarryTheNameHashTheComponentAndTheKind)
{
    struct Case
    {
        const char* attribute;
        bool isPPtrCurve;
        bool recognised;
        // The attribute expected after the call; in the refused rows it is the 0x1234 stored
        // beforehand, which shows that a refusal leaves the output untouched.
        uint32_t code;
    };
    // The three accepted _Color rows share the low 28 bits 0xDAF8B71 and differ in the top digit:
    // .a is component 3 plus the colour bit, 3 + 4 = 7; .r is 0 + 4 = 4; .x is component 0 of a
    // vector, 0. _Glossiness has only the float bit, 8, and _Offset.w is vector component 3.
    const Case cases[] = {
        { "material._Color.a", false, true, 0x7DAF8B71u },
        { "material._Color.r", false, true, 0x4DAF8B71u },
        { "material._Color.x", false, true, 0x0DAF8B71u },
        { "material._Glossiness", false, true, 0x83D467DDu },
        { "material._Offset.w", false, true, 0x37952865u },
        { "material._Color.rgb", false, false, 0x1234u },
        { "material._Color.", false, false, 0x1234u },
        { "material._Color.q", false, false, 0x1234u },
        { "materials._Color", false, false, 0x1234u },
        { "material._Color.a", true, false, 0x1234u },
    };
    for (const Case& c : cases)
    {
        GenericBinding generic;
        generic.attribute = 0x1234u;
        EXPECT_EQ(c.recognised, properties->GenerateBinding(c.attribute, c.isPPtrCurve, generic)) << c.attribute;
        EXPECT_EQ(c.code, generic.attribute) << c.attribute;
    }
}

TEST_F(RendererBindingTest, BindingLooksTheHashUpAmongRegisteredNames)
{
    // No material is needed to bind: BindValue looks at the target's class and the name registry,
    // not at the material list.
    MeshRenderer* renderer = RendererWith({});
    const FastPropertyName registered("_SkinBindingTint");
    int kind = 0;
    const GenericBoundCurve known = Bind(*properties, *renderer, "material._SkinBindingTint.b", false, kind);
    EXPECT_EQ(100002, kind);
    // The suffix .b is component 2, 0x20000000, plus the colour bit 0x40000000, which makes
    // 0x60000000 above the name's index.
    EXPECT_EQ((uint32_t)registered.index | 0x60000000u, (uint32_t)known.GetTargetWord());

    // A name nobody registered still binds as a float, to an index that names nothing.
    const GenericBoundCurve unknown = Bind(*properties, *renderer, "material._NobodyRegisteredThisName", false, kind);
    EXPECT_EQ(100002, kind);
    // All 28 index bits are set, as in the low bits of -1, and the float bit 0x80000000 is kept on
    // top.
    EXPECT_EQ(0x8FFFFFFFu, (uint32_t)unknown.GetTargetWord());
    EXPECT_EQ(0.0f, properties->GetFloatValue(unknown));
    EXPECT_EQ(core::string(), properties->CurveAttributeToSerializedPath(known));
}

TEST_F(RendererBindingTest, WithoutABlockTheFirstMaterialThatHasThePropertyAnswers)
{
    // The first material lacks _Color and _Glossiness, so the values below can only be found if
    // the search moves on to the second slot.
    Material* plain = Material::CreateMaterial(MakeShaderWith("_Other (\"o\", Float) = 1"), 0);
    Material* coloured = Material::CreateMaterial(MakeShaderWith("_Color (\"c\", Color) = (0.1, 0.2, 0.3, 0.4) _Glossiness (\"g\", Float) = 0.7"), 0);
    MeshRenderer* renderer = RendererWith({ plain, coloured });
    int kind = 0;
    EXPECT_FLOAT_EQ(0.4f, properties->GetFloatValue(Bind(*properties, *renderer, "material._Color.a", false, kind)));
    EXPECT_FLOAT_EQ(0.2f, properties->GetFloatValue(Bind(*properties, *renderer, "material._Color.g", false, kind)));
    EXPECT_FLOAT_EQ(0.7f, properties->GetFloatValue(Bind(*properties, *renderer, "material._Glossiness", false, kind)));
    EXPECT_EQ(0.0f, properties->GetFloatValue(Bind(*properties, *renderer, "material._Missing", false, kind)));
    // Reading must not create a property block; only a write does.
    EXPECT_EQ(nullptr, renderer->GetCustomProperties());
}

TEST_F(RendererBindingTest, WritesGoToTheRenderersBlockAndWinOverTheMaterial)
{
    // Linear colour space is set before the first write, because the conversion checked below
    // happens when the colour component is stored.
    UseLinearColorSpace();
    // Only names registered before binding can be bound.
    const FastPropertyName offsetName("_Offset"), glossinessName("_Glossiness");
    Material* coloured = Material::CreateMaterial(MakeShaderWith("_Color (\"c\", Color) = (1, 1, 1, 1)"), 0);
    MeshRenderer* renderer = RendererWith({ coloured });
    int kind = 0;
    const GenericBoundCurve red = Bind(*properties, *renderer, "material._Color.r", false, kind);
    properties->SetFloatValue(red, 0.5f);
    ASSERT_NE(nullptr, renderer->GetCustomProperties());
    const float* stored = renderer->GetCustomProperties()->GetVector(FastPropertyName("_Color"));
    ASSERT_NE(nullptr, stored);
    // The gamma value 0.5 becomes ((0.5 + 0.055) / 1.055) ^ 2.4, about 0.214041.
    EXPECT_NEAR(0.214041f, stored[0], 1e-5f) << "stored linear";
    // Green reads 0 although the material's colour is all ones: writing one component starts the
    // block's entry from zero, not from the material.
    EXPECT_EQ(0.0f, stored[1]);
    EXPECT_NEAR(0.5f, properties->GetFloatValue(red), 1e-4f) << "read back in gamma";
    // A non-zero hash shows that SetFloatValue recomputed it after changing the block.
    EXPECT_NE(0, renderer->GetCustomPropertiesHash());

    const GenericBoundCurve offset = Bind(*properties, *renderer, "material._Offset.w", false, kind);
    properties->SetFloatValue(offset, 0.5f);
    ASSERT_NE(nullptr, renderer->GetCustomProperties()->GetVector(offsetName));
    EXPECT_EQ(0.5f, renderer->GetCustomProperties()->GetVector(offsetName)[3]) << "vectors are not converted";
    EXPECT_EQ(0.5f, properties->GetFloatValue(offset));

    const GenericBoundCurve glossiness = Bind(*properties, *renderer, "material._Glossiness", false, kind);
    properties->SetFloatValue(glossiness, 0.25f);
    ASSERT_NE(nullptr, renderer->GetCustomProperties()->GetFloat(glossinessName));
    EXPECT_EQ(0.25f, *renderer->GetCustomProperties()->GetFloat(glossinessName));

    // A float under a name the block holds as a vector is refused.
    LogEntryCapture log;
    // Without a component suffix the name binds as a float, whatever type the block already holds
    // under it.
    const GenericBoundCurve asFloat = Bind(*properties, *renderer, "material._Offset", false, kind);
    properties->SetFloatValue(asFloat, 9.0f);
    EXPECT_EQ(1, log.Count("The material property is different from already stored property."));
    EXPECT_EQ(0.5f, renderer->GetCustomProperties()->GetVector(offsetName)[3]);
}

TEST_F(RendererBindingTest, MaterialSlotsBindOnlyObjectReferenceCurvesAndStayInsideTheList)
{
    struct Case
    {
        const char* attribute;
        bool isPPtrCurve;
        bool recognised;
    };
    // A well-formed slot is refused on a float curve, and so are negative slots, a missing bracket
    // and a prefix that differs only in case.
    const Case cases[] = {
        { "m_Materials.Array.data[2]", true, true },
        { "m_Materials.Array.data[2]", false, false },
        { "m_Materials.Array.data[-1]", true, false },
        { "m_Materials.Array.data[-2]", true, false },
        { "m_Materials.Array.data[2", true, false },
        { "m_Materials.Array.data", true, false },
        { "m_materials.Array.data[2]", true, false },
    };
    for (const Case& c : cases)
    {
        GenericBinding generic;
        EXPECT_EQ(c.recognised, slots->GenerateBinding(c.attribute, c.isPPtrCurve, generic)) << c.attribute << " " << c.isPPtrCurve;
    }

    Material* first = Material::CreateMaterial(MakeShaderWith(""), 0);
    Material* second = Material::CreateMaterial(MakeShaderWith(""), 0);
    Material* other = Material::CreateMaterial(MakeShaderWith(""), 0);
    MeshRenderer* renderer = RendererWith({ first, second });
    int kind = 0;
    // Slot 2 binds although the renderer has only slots 0 and 1, since the range is checked at
    // each access and not at binding.
    const GenericBoundCurve past = Bind(*slots, *renderer, "m_Materials.Array.data[2]", true, kind);
    // This 21 is the class ID of Material returned by BindValue, not the custom binding index,
    // which happens to be the same number.
    EXPECT_EQ(21, kind);
    EXPECT_EQ(2, past.GetTargetWord());
    // The write past the end is dropped: the slot still reads as 0 and the list is not grown to
    // hold it.
    slots->SetPPtrValue(past, other->GetInstanceID());
    EXPECT_EQ(0, slots->GetPPtrValue(past));
    EXPECT_EQ(2, renderer->GetMaterialCount());
    EXPECT_EQ(0.0f, slots->GetFloatValue(past));

    const GenericBoundCurve inside = Bind(*slots, *renderer, "m_Materials.Array.data[1]", true, kind);
    EXPECT_EQ(second->GetInstanceID(), slots->GetPPtrValue(inside));
    slots->SetPPtrValue(inside, other->GetInstanceID());
    EXPECT_EQ(other->GetInstanceID(), renderer->GetMaterial(1).GetInstanceID());
    // The neighbouring slot is checked too, so a write that landed one slot off would be noticed.
    EXPECT_EQ(first->GetInstanceID(), renderer->GetMaterial(0).GetInstanceID());
    EXPECT_EQ(core::string(), slots->SerializedPropertyPathToCurveAttribute(renderer, "m_Materials.Array.data[1]"));
}
