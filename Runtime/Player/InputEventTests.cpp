/*
 * Checks the starting values of an event and that copies own their command text, by comparing both
 * the text and the buffer addresses after construction, assignment, renaming and destruction.
 */
#include <gtest/gtest.h>
#include "Runtime/Player/InputEvent.h"

TEST(InputEvent, ANewEventHasTypeElevenAndNothingElse)
{
    InputEvent event;
    EXPECT_EQ(11, event.type);
    EXPECT_EQ(0.0f, event.mousePosition.x);
    EXPECT_EQ(0.0f, event.delta.y);
    EXPECT_EQ(0, event.button);
    EXPECT_EQ(0, event.modifiers);
    EXPECT_EQ(0.0f, event.pressure);
    EXPECT_EQ(0, event.clickCount);
    EXPECT_EQ(0, event.character);
    EXPECT_EQ(0, event.keycode);
    EXPECT_EQ(nullptr, event.commandString);
}

TEST(InputEvent, CopiesCarryEveryFieldAndTheirOwnCommandName)
{
    InputEvent without;
    without.type = 4;
    without.clickCount = 2;
    without.keycode = 97;
    InputEvent copied(without);
    // No command copies as null, not as an empty string.
    EXPECT_EQ(nullptr, copied.commandString);
    EXPECT_EQ(4, copied.type);
    EXPECT_EQ(2, copied.clickCount);
    EXPECT_EQ(97, copied.keycode);

    InputEvent copy;
    copy.SetCommandName("Paste");
    InputEvent source;
    source.type = 13;
    source.mousePosition = Vector2f(3.0f, 4.0f);
    source.character = 'x';
    source.SetCommandName("Copy");
    // The target already holds "Paste", so this assignment has to replace a text and not just set
    // one.
    copy = source;
    ASSERT_NE(nullptr, copy.commandString);
    EXPECT_STREQ("Copy", copy.commandString);
    EXPECT_NE(source.commandString, copy.commandString);
    EXPECT_EQ(13, copy.type);
    EXPECT_EQ(4.0f, copy.mousePosition.y);
    EXPECT_EQ('x', copy.character);

    // Each keeps its own text after the other changes or goes.
    {
        InputEvent constructed(copy);
        source.SetCommandName("SelectAll");
        EXPECT_STREQ("Copy", constructed.commandString);
        EXPECT_NE(copy.commandString, constructed.commandString);
    }
    // Still intact after the source was renamed and the copy constructed from this event was
    // destroyed.
    EXPECT_STREQ("Copy", copy.commandString);

    copy = without;
    EXPECT_EQ(nullptr, copy.commandString);
    // Self-assignment must leave the event as it was, here with the type 4 taken from the line
    // before.
    copy = copy;
    EXPECT_EQ(4, copy.type);
}
