// The share dialog, hosted: the posts it asks of the social components by kind, its preview and
// placeholder, and its guards around a running post.
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/GameLevelsProbeTestFixture.h"

namespace
{
    // Opens the share dialog by kind, types, posts or cancels through the probe, and compares one
    // text that holds the preview, entry, locks, input, overlay and what the opener heard. A post
    // stays pending until Answer ends it, which lets a case act in between. After an answer or a
    // cancel a frame has to run before the dialog reads as gone.
    class ShareDialogTest : public GameLevelsProbeTest
    {
    protected:
        ShareDialogTest() : GameLevelsProbeTest("ShareProbe") {}

        void Open(int kind, const char* message)
        {
            Call("Open", { &kind, String(message) });
            Frame();
        }
        void Answer(bool failed)
        {
            // True means that the post failed, and the opener hears that same value as its result.
            MonoBoolean f = failed ? 1 : 0;
            Call("Answer", { &f });
        }
    };
}

TEST_F(ShareDialogTest, EachKindPostsItsTextToItsService)
{
    // Twitter kinds add both tags to the entry, the Facebook kind only #town. Kind 3 posts with
    // mode 4 and a picture path, the text-only kinds with mode 3 and an empty path.
    struct Case
    {
        int kind;
        const char* preview;
        const char* post;
    } cases[] = {
        { 1, "'hello #town #tw' alpha 1", "twitter 3 'hello #town #tw' '';" },
        { 2, "'hello #town' alpha 1", "facebook 3 'hello #town' '';" },
        { 3, "'hello #town #tw' alpha 1", "twitter 4 'hello #town #tw' '/data/picture.png';" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        Call("Reset");
        Open(c.kind, "hello");
        EXPECT_EQ(std::string(c.preview) + " entry 'hello' input True overlay False heard ", Text("State"));
        Call("Post");
        EXPECT_EQ(c.post, Text("Posts"));
        // Only a picture post hides the dialog and raises the overlay; the others just lock it and
        // turn input off.
        bool picture = c.kind == 3;
        EXPECT_EQ(std::string(c.preview) + " entry 'hello'" + (picture ? " hidden" : "") + " locked input False overlay " + (picture ? "True" : "False") + " heard ",
                  Text("State"));
        Call("Post");
        EXPECT_EQ(c.post, Text("Posts")) << "a second tap while posting does nothing";
        Call("Cancel");
        Answer(false);
        Frame();
        EXPECT_EQ("gone input True overlay False heard result False;", Text("State")) << "the cancel after the post was ignored";
    }
}

TEST_F(ShareDialogTest, APictureForFacebookStartsEmptyWithThePlaceholder)
{
    Open(4, "the opener's text");
    // The 0.78 alpha marks the placeholder, and the opener's text is dropped. Typing brings the
    // alpha to 1, and clearing the entry brings the placeholder back.
    EXPECT_EQ("'say something' alpha 0.78 entry '' input True overlay False heard ", Text("State"));
    Call("Post");
    EXPECT_EQ("", Text("Posts")) << "an untouched dialog posts nothing, not the placeholder";
    EXPECT_NE(std::string::npos, Text("State").find("input True")) << Text("State");
    Call("Type", { String("my town") });
    EXPECT_EQ("'my town' alpha 1 entry 'my town' input True overlay False heard ", Text("State"));
    Call("Type", { String("") });
    EXPECT_EQ("'say something' alpha 0.78 entry '' input True overlay False heard ", Text("State"));
    Call("Type", { String("my town") });
    Call("Post");
    EXPECT_EQ("facebook 4 'my town' '/data/picture.png';", Text("Posts"));
    EXPECT_EQ("'my town' alpha 1 entry 'my town' hidden locked input False overlay True heard ", Text("State"));
    Answer(true);
    Frame();
    EXPECT_EQ("gone input True overlay False heard result True;", Text("State")) << "true: the post failed";
}

TEST_F(ShareDialogTest, AnEmptyMessageOnlyTurnsInputOnAndCancelReportsItself)
{
    Open(1, "");
    Call("Post");
    EXPECT_EQ("", Text("Posts"));
    // The preview still shows the tags, so it is the empty entry, not the preview, that stops the
    // post.
    EXPECT_EQ("' #town #tw' alpha 1 entry '' input True overlay False heard ", Text("State"));
    // Kind 5 has a message but no service, so posting only leaves input on, and the dialog can
    // still be cancelled.
    int other = 5;
    Call("Reset");
    Open(other, "hello");
    Call("Post");
    EXPECT_EQ("", Text("Posts")) << "kind 5 posts nothing";
    EXPECT_NE(std::string::npos, Text("State").find("input True")) << Text("State");
    Call("Cancel");
    Frame();
    EXPECT_EQ("gone input True overlay False heard cancel;", Text("State"));
}
