/*
 * Checks the event queue on a local instance and through the player loop's hook, then checks how
 * an input event copies its command name.
 */
#include <gtest/gtest.h>
#include "Runtime/IMGUI/GUIEventQueue.h"
#include "Runtime/Player/GUIManagerHooks.h"

TEST(GUIEventQueueTest, KeepsCopiesInOrderAndDropsUnsetEvents)
{
    GUIEventQueue queue;
    // A new event has type kIgnore until one is set, so the push below drops it.
    InputEvent unset;
    queue.Push(unset);
    EXPECT_EQ(0, queue.Count());

    InputEvent event;
    event.type = InputEvent::kMouseDown;
    event.button = 1;
    event.SetCommandName("Copy");
    queue.Push(event);
    // The same event is changed and pushed again; the first entry must still say "Copy", which
    // shows that the queue holds its own copy.
    event.type = InputEvent::kMouseUp;
    event.SetCommandName("Paste");
    queue.Push(event);
    ASSERT_EQ(2, queue.Count());
    EXPECT_STREQ("Copy", queue.At(0).GetCommandName());

    InputEvent out;
    ASSERT_TRUE(queue.PopFront(out));
    EXPECT_EQ(InputEvent::kMouseDown, out.type);
    EXPECT_EQ(1, out.button);
    EXPECT_STREQ("Copy", out.GetCommandName());
    queue.Clear();
    EXPECT_EQ(0, queue.Count());

    // Empty: false, and out keeps what it had.
    EXPECT_FALSE(queue.PopFront(out));
    EXPECT_EQ(InputEvent::kMouseDown, out.type);
    EXPECT_STREQ("Copy", out.GetCommandName());
}

TEST(GUIEventQueueTest, TheProcessQueueIsWhatThePlayerLoopClears)
{
    GUIEventQueue& queue = GetGUIEventQueue();
    InputEvent event;
    event.type = InputEvent::kMouseMove;
    queue.Push(event);
    // The hook is installed by the queue's start-up registration, not by this test.
    ASSERT_NE(nullptr, GetGUIManagerHooks().clearEventQueue);
    GetGUIManagerHooks().clearEventQueue();
    EXPECT_EQ(0, GetGUIEventQueue().Count());
}

TEST(InputEventTest, ANewEventIsUnsetAndCopiesOwnTheirCommandName)
{
    InputEvent fresh;
    EXPECT_EQ(11, fresh.type);
    EXPECT_EQ(0, fresh.button);
    EXPECT_EQ(0, fresh.clickCount);
    EXPECT_EQ(nullptr, fresh.GetCommandName());

    InputEvent original;
    original.SetCommandName("SelectAll");
    InputEvent copy(original);
    // Changing the original after the copy must leave "SelectAll" in the copy, so the two cannot
    // share a buffer.
    original.SetCommandName("Cut");
    EXPECT_STREQ("SelectAll", copy.GetCommandName());
    copy = original;
    EXPECT_STREQ("Cut", copy.GetCommandName());
    // Assigning from an event without a name must also remove the old one.
    copy = fresh;
    EXPECT_EQ(nullptr, copy.GetCommandName());
    copy = copy;
    original.SetCommandName(original.GetCommandName()); // its own buffer
    EXPECT_STREQ("Cut", original.GetCommandName());
}
