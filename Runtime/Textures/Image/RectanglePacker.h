// Places rectangles in a larger one by cutting free space in two, guillotine-fashion: the
// packing behind texture atlases.
#pragma once

#include <cstdint>

struct RectanglePacker
{
    RectanglePacker* first = nullptr;
    RectanglePacker* second = nullptr;
    // In atlas pixels.
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    bool used = false;

    RectanglePacker() = default;
    ~RectanglePacker() { Reset(*this); }
    RectanglePacker(const RectanglePacker&) = delete;
    RectanglePacker& operator=(const RectanglePacker&) = delete;

    // A free leaf that takes width x height with gap pixels after it along x and y (sizes
    // raised to multiples of 4 with alignTo4); null when none does.
    static RectanglePacker* Insert(RectanglePacker& node, float width, float height, float gap, bool alignTo4);
    // Frees both subtrees and clears the used flag.
    static void Reset(RectanglePacker& root);
};
