#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Core/Utility/LogAssert.h"

MatrixStack::MatrixStack()
    : m_Depth(1)
{
    // Every entry starts as the identity so that no top can ever be an unset entry.
    for (Matrix4x4f& entry : m_Entries)
        entry = Matrix4x4f::identity;
}

void MatrixStack::Push(const Matrix4x4f& matrix)
{
    if (m_Depth >= kCapacity)
    {
        ErrorString("Matrix stack full depth reached");
        return;
    }
    m_Entries[m_Depth - 1] = matrix;
    m_Depth++;
}

void MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        ErrorString("Matrix stack empty");
        return;
    }
    m_Depth--;
}

DeviceMatrixStacks& GetDeviceMatrixStacks()
{
    static DeviceMatrixStacks stacks;
    return stacks;
}
