// UIUtil on object trees: activation order, children with the toolkit's conventions, paths,
// messages to every object, components above an object, layers and the camera of a layer.
#include <algorithm>
#include <gtest/gtest.h>
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    MonoBoolean kOn = 1;
    MonoBoolean kOff = 0;

    class UIUtilObjectTest : public UIToolkitTest
    {
    protected:
        void SetUp() override
        {
            UIToolkitTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            Probe("UIUtilProbe", "MakeTree");
        }
        std::string Tree(const char* method, const char* path) { return ProbeText("UIUtilProbe", method, { String(path) }); }
    };
}

TEST_F(UIUtilObjectTest, DeactivationGoesLeavesFirstAndActivationRootFirst)
{
    EXPECT_EQ("A1:OnDisable()\nA:OnDisable()\nB:OnDisable()\nRoot:OnDisable()\n", ProbeText("UIUtilProbe", "SetTreeActive", { &kOff }));
    EXPECT_EQ("Root:OnEnable()\nA:OnEnable()\nA1:OnEnable()\nB:OnEnable()\n", ProbeText("UIUtilProbe", "SetTreeActive", { &kOn }));
    EXPECT_EQ("A1:OnDisable()\nA:OnDisable()\n", Tree("DeactivateTree", "A"));
    EXPECT_EQ("A:OnEnable()\nA1:OnEnable()\n", Tree("ActivateTree", "A"));
    EXPECT_EQ("False\nB:OnDisable()\n", ProbeText("UIUtilProbe", "SetSelfActive", { String("B"), &kOff }));
    EXPECT_EQ("True\nB:OnEnable()\n", ProbeText("UIUtilProbe", "SetSelfActive", { String("B"), &kOn }));
}

TEST_F(UIUtilObjectTest, PathsDescendantsAndAncestors)
{
    EXPECT_EQ("\"Root/A/A1\" \"Root\"", ProbeText("UIUtilProbe", "Paths"));
    EXPECT_EQ("11100", ProbeText("UIUtilProbe", "Descendants"));
    EXPECT_EQ("A1", Tree("FindRecorderAbove", "A/A1"));
    Tree("DropRecorder", "A/A1");
    Tree("DropRecorder", "A");
    EXPECT_EQ("Root", Tree("FindRecorderAbove", "A/A1"));
    Tree("DropRecorder", "Root");
    EXPECT_EQ("none", Tree("FindRecorderAbove", "A/A1"));
}

TEST_F(UIUtilObjectTest, MessagesGoToEveryObjectWithoutRequiringAReceiver)
{
    FullLogRecorder log;
    const std::string lines = ProbeText("UIUtilProbe", "SendToAll");
    for (const char* name : { "Root", "A", "A1", "B" })
    {
        EXPECT_NE(std::string::npos, lines.find(std::string(name) + ":Ping()\n")) << name;
        EXPECT_NE(std::string::npos, lines.find(std::string(name) + ":Tell(7)\n")) << name;
    }
    EXPECT_EQ(8u, (size_t)std::count(lines.begin(), lines.end(), '\n'));
    EXPECT_EQ("", log.Describe());
}

// A component-made child is named by its full type name (namespace included) without the "UI".
TEST_F(UIUtilObjectTest, ChildrenGetAnIdentityTransformAndTheParentsLayer)
{
    EXPECT_EQ("New Game Object True 5 True True True\n"
              "Prefab(Clone) True 5 True True True\n"
              "DurozTests.UIRecorder True 5 True True True\n"
              "True 0",
        ProbeText("UIUtilProbe", "CreateChildren"));
    int layer = 9;
    EXPECT_EQ("0 9 9 0", ProbeText("UIUtilProbe", "Layers", { &layer }));
}

TEST_F(UIUtilObjectTest, TheCameraOfALayerTestsTheLayersLowFiveBits)
{
    // Layers 8, 40, 7, 9 and 72 (72 AND 31 is 8).
    EXPECT_EQ("11001", ProbeText("UIUtilProbe", "CamerasForLayers"));
}
