#include "Runtime/Textures/Image/RectanglePacker.h"

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    int RaiseToMultipleOf4(int value) { return (value + 3) & ~3; }
}

RectanglePacker* RectanglePacker::Insert(RectanglePacker& start, float width, float height, float gap, bool alignTo4)
{
    int splitWidth = (int)(width + gap), splitHeight = (int)(height + gap);
    if (alignTo4)
    {
        splitWidth = RaiseToMultipleOf4(splitWidth);
        splitHeight = RaiseToMultipleOf4(splitHeight);
    }
    RectanglePacker* node = &start;
    while (true)
    {
        if (node->first != nullptr)
        {
            if (RectanglePacker* leaf = Insert(*node->first, width, height, gap, alignTo4))
                return leaf;
            node = node->second;
            continue;
        }
        if (node->used || node->width - gap + 0.5f < width || node->height - gap + 0.5f < height)
            return nullptr;
        const float dw = node->width - width, dh = node->height - height;
        if ((dw <= 2 * gap && dh <= 2 * gap) || (alignTo4 && dw < 4 && dh < 4))
        {
            node->used = true;
            return node;
        }
        node->first = DUROZ_NEW(RectanglePacker, kMemNewDelete)();
        node->second = DUROZ_NEW(RectanglePacker, kMemNewDelete)();
        RectanglePacker& a = *node->first;
        RectanglePacker& b = *node->second;
        if (dw > dh)
        {
            a.x = node->x, a.y = node->y, a.width = width + gap, a.height = node->height;
            b.x = node->x + splitWidth, b.y = node->y, b.width = node->width - splitWidth, b.height = node->height;
        }
        else
        {
            a.x = node->x, a.y = node->y, a.width = node->width, a.height = height + gap;
            b.x = node->x, b.y = node->y + splitHeight, b.width = node->width, b.height = node->height - splitHeight;
        }
        node = &a;
    }
}

void RectanglePacker::Reset(RectanglePacker& root)
{
    if (root.first != nullptr)
        DUROZ_DELETE(root.first, kMemNewDelete);
    if (root.second != nullptr)
        DUROZ_DELETE(root.second, kMemNewDelete);
    root.first = nullptr;
    root.second = nullptr;
    root.used = false;
}
