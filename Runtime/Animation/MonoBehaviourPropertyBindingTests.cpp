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
    PropertyBindingKey key = {};
    EXPECT_TRUE(binding->ParseAttribute("m_Enabled", false, key));
    EXPECT_FALSE(binding->ParseAttribute("m_Enabled", true, key));
    EXPECT_FALSE(binding->ParseAttribute("m_Name", false, key));
    BoundProperty bound = {};
    EXPECT_EQ(kMessageParameterBool, binding->Bind(*behaviour, key, bound));
    EXPECT_EQ(1.0f, binding->GetFloat(bound));

    binding->SetFloat(bound, 0.0005f);
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_EQ(0.0f, binding->GetFloat(bound));
    binding->SetFloat(bound, -0.002f);
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_EQ("OnDisable;OnEnable", TakeRecorded());
    EXPECT_EQ(0, binding->GetObjectReference(bound));
}
