#include <gtest/gtest.h>
#include "Runtime/Objects/ObjectModelTestFixture.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/StoredBytes.h"

namespace
{
    typedef ObjectModelTest InputManagerTest;

    // One stored axis, in the stored field order.
    void StoreAxis(StoredBytes& bytes, const char* name, const char* negative, const char* positive, const char* altNegative,
                   const char* altPositive, float gravity, float dead, float sensitivity, bool snap, bool invert, int type, int axis, int joyNum)
    {
        bytes.String(name).String("").String("").String(negative).String(positive).String(altNegative).String(altPositive);
        bytes.Float(gravity).Float(dead).Float(sensitivity).Bool(snap).Bool(invert).Align();
        bytes.Int(type).Int(axis).Int(joyNum);
    }
}

TEST_F(InputManagerTest, KeyNamesCoverTheWholeTable)
{
    const std::pair<const char*, int> names[] = {
        { "backspace", 8 }, { "space", 32 }, { "!", 33 }, { "\"", 34 }, { "&", 38 }, { "0", 48 }, { "@", 64 }, { "\\", 92 }, { "`", 96 },
        { "a", 97 }, { "z", 122 }, { "delete", 127 }, { "world 0", 160 }, { "world 95", 255 }, { "[0]", 256 }, { "[.]", 266 },
        { "equals", 272 }, { "up", 273 }, { "page down", 281 }, { "f1", 282 }, { "f15", 296 }, { "numlock", 300 }, { "undo", 322 },
        { "mouse 0", 323 }, { "mouse 6", 329 }, { "joystick button 0", 330 }, { "joystick button 19", 349 },
        { "joystick 1 button 0", 350 }, { "joystick 11 button 19", 569 }
    };
    for (const auto& name : names)
    {
        EXPECT_EQ(name.second, StringToKeyCode(name.first)) << name.first;
        EXPECT_EQ(name.first, KeyCodeToString(name.second)) << name.second;
    }
    for (int unnamed : { 0, 7, 37, 65, 90, 123, 159, 297, 299, 570, -1 })
        EXPECT_EQ("", KeyCodeToString(unnamed)) << unnamed;
    EXPECT_EQ(0, StringToKeyCode("Space"));
    EXPECT_EQ(0, StringToKeyCode(""));
}

TEST_F(InputManagerTest, ANewManagerHasTheFifteenDefaultAxes)
{
    InputManager* input = Create<InputManager>();
    const InputManager::Axes& axes = input->GetAxes();
    ASSERT_EQ(15u, axes.size());
    const char* names[] = { "Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Mouse X", "Mouse Y", "Mouse ScrollWheel",
                            "Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump" };
    for (int i = 0; i < 15; i++)
        EXPECT_EQ(names[i], axes[i].m_Name) << i;
    EXPECT_EQ(StringToKeyCode("right"), axes[0].positiveButton);
    EXPECT_EQ(StringToKeyCode("a"), axes[0].altNegativeButton);
    EXPECT_TRUE(axes[0].snap);
    EXPECT_EQ(0.0f, axes[6].dead);
    EXPECT_EQ(2, axes[8].axis);
    EXPECT_EQ(2, axes[10].type);
    EXPECT_TRUE(axes[10].invert);
    EXPECT_FLOAT_EQ(0.19f, axes[10].dead);
    EXPECT_EQ(StringToKeyCode("joystick button 3"), axes[14].positiveButton);
}

TEST_F(InputManagerTest, StoredAxesReplaceTheDefaultsAndKeysTravelAsNames)
{
    StoredBytes stored;
    stored.Int(2);
    StoreAxis(stored, "Throttle", "s", "w", "", "unknown key", 2.5f, 0.01f, 4.0f, true, false, 0, 0, 0);
    StoreAxis(stored, "Odd", "", "", "", "", 0.0f, 0.001f, 0.1f, false, true, 7, 1, 3);
    InputManager* input = Create<InputManager>();
    ReadObjectFromBuffer(*input, stored.Array());

    ASSERT_EQ(2u, input->GetAxes().size());
    const InputAxis& throttle = input->GetAxes()[0];
    EXPECT_EQ("Throttle", throttle.m_Name);
    EXPECT_EQ(StringToKeyCode("s"), throttle.negativeButton);
    EXPECT_EQ(StringToKeyCode("w"), throttle.positiveButton);
    EXPECT_EQ(0, throttle.altPositiveButton);
    EXPECT_FLOAT_EQ(2.5f, throttle.gravity);
    EXPECT_FLOAT_EQ(4.0f, throttle.sensitivity);
    EXPECT_TRUE(throttle.snap);
    const InputAxis& odd = input->GetAxes()[1];
    EXPECT_EQ(7, odd.type);
    EXPECT_EQ(1, odd.axis);
    EXPECT_EQ(3, odd.joyNum);
    EXPECT_TRUE(odd.invert);

    StoredBytes expected;
    expected.Int(2);
    StoreAxis(expected, "Throttle", "s", "w", "", "", 2.5f, 0.01f, 4.0f, true, false, 0, 0, 0);
    StoreAxis(expected, "Odd", "", "", "", "", 0.0f, 0.001f, 0.1f, false, true, 7, 1, 3);
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*input, written);
    EXPECT_TRUE(expected.Equals(written)) << "an unknown name is written back as no key";
}

TEST_F(InputManagerTest, ResetRestoresTheDefaultAxes)
{
    InputManager* input = Create<InputManager>();
    input->GetAxes().clear();
    input->Reset();
    EXPECT_EQ(15u, input->GetAxes().size());

    TypeTree tree;
    GenerateTypeTree(*input, tree);
    const TypeTree* axis = FindTypeTreeByPath(tree, "m_Axes.Array.data");
    ASSERT_NE(nullptr, axis);
    EXPECT_EQ("InputAxis", axis->m_Type);
    EXPECT_EQ(3, axis->m_Version);
    EXPECT_EQ("string", FindTypeTreeByPath(tree, "m_Axes.Array.data.negativeButton")->m_Type);
}
