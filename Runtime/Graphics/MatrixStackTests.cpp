#include <gtest/gtest.h>
#include "Runtime/Graphics/MatrixStack.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    Matrix4x4f MatrixStackTestMatrix(float seed)
    {
        Matrix4x4f m = Matrix4x4f::identity;
        m.Get(0, 3) = seed;
        m.Get(1, 3) = 2.0f * seed;
        m.Get(2, 1) = -seed;
        return m;
    }

    bool MatrixStackTestSame(const Matrix4x4f& a, const Matrix4x4f& b)
    {
        for (int i = 0; i < 16; i++)
        {
            if (a.m_Data[i] != b.m_Data[i])
                return false;
        }
        return true;
    }
}

TEST(MatrixStack, NewStackHasTheIdentityAndAPopOnItLogsAndChangesNothing)
{
    MatrixStack stack;
    EXPECT_EQ(1, stack.GetDepth());
    EXPECT_TRUE(MatrixStackTestSame(Matrix4x4f::identity, stack.GetTop()));
    LogEntryCapture log;
    stack.Pop();
    EXPECT_EQ(1, log.Count("Matrix stack empty"));
    EXPECT_EQ(1, stack.GetDepth());
    EXPECT_TRUE(MatrixStackTestSame(Matrix4x4f::identity, stack.GetTop()));
}

TEST(MatrixStack, APopBringsBackTheMatrixOfTheMatchingPush)
{
    MatrixStack stack;
    const Matrix4x4f a = MatrixStackTestMatrix(1.0f);
    const Matrix4x4f b = MatrixStackTestMatrix(2.0f);
    stack.Push(a);
    EXPECT_TRUE(MatrixStackTestSame(Matrix4x4f::identity, stack.GetTop())) << "the new top is never an unset entry";
    stack.Push(b);
    stack.Pop();
    EXPECT_TRUE(MatrixStackTestSame(b, stack.GetTop()));
    stack.Pop();
    EXPECT_TRUE(MatrixStackTestSame(a, stack.GetTop()));
    EXPECT_EQ(1, stack.GetDepth());
}

TEST(MatrixStack, TheSixteenthOutstandingPushIsRefused)
{
    MatrixStack stack;
    LogEntryCapture log;
    for (int i = 1; i <= 15; i++)
        stack.Push(MatrixStackTestMatrix(float(i)));
    EXPECT_EQ(0u, log.Size());
    stack.Push(MatrixStackTestMatrix(16.0f));
    EXPECT_EQ(1, log.Count("Matrix stack full depth reached"));
    EXPECT_EQ(16, stack.GetDepth());
    for (int i = 15; i >= 1; i--)
    {
        stack.Pop();
        EXPECT_TRUE(MatrixStackTestSame(MatrixStackTestMatrix(float(i)), stack.GetTop())) << i;
    }
    EXPECT_EQ(1u, log.Size());
}
