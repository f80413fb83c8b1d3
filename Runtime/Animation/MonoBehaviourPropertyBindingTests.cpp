#include "Runtime/Animation/MonoBehaviourPropertyBinding.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"

// The runtime's own allocations stay until the process ends: only what mono itself holds is
// left out of the leak report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

// The behaviours used here call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    class MonoBehaviourPropertyBindingTest : public ScriptBehaviourTest
    {
    };
}

TEST_F(MonoBehaviourPropertyBindingTest, AnimationCurvesDriveTheEnabledFlag)
{
    MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("LifecycleRecorder"));
    TakeRecorded();
    IAnimationBinding* binding = GetAnimationBindingCache().GetCustomBinding(kMonoBehaviourCustomBindingIndex);
    ASSERT_NE(nullptr, binding);
    GenericBinding key;
    EXPECT_TRUE(binding->GenerateBinding("m_Enabled", false, key));
    EXPECT_FALSE(binding->GenerateBinding("m_Enabled", true, key));
    EXPECT_FALSE(binding->GenerateBinding("m_Name", false, key));
    GenericBoundCurve bound;
    EXPECT_EQ(100001, binding->BindValue(*behaviour, key, bound));
    EXPECT_EQ(behaviour, bound.targetObject);
    EXPECT_EQ(1.0f, binding->GetFloatValue(bound));

    binding->SetFloatValue(bound, 0.0005f);
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_EQ(0.0f, binding->GetFloatValue(bound));
    binding->SetFloatValue(bound, -0.002f);
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_EQ("OnDisable;OnEnable", TakeRecorded());
    EXPECT_EQ(0, binding->GetPPtrValue(bound));
    EXPECT_EQ(core::string(), binding->SerializedPropertyPathToCurveAttribute(behaviour, "m_Enabled"));
    EXPECT_EQ(core::string(), binding->CurveAttributeToSerializedPath(bound));
}
