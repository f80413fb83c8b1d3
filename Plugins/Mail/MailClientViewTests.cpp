// The mail plugin over the composer stand-in: what the composer is opened with, how each result
// sets the two flags, the attachment made from a PNG or JPEG file, and the entry points.
#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include "Platform/Graphics/PNGDump.h"
#include "Platform/MessageUI/MailComposeViewController.h"
#include "Platform/Views/Image.h"
#include "Plugins/Mail/MailClientView.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Textures/Image/ImageEncoding.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Support/TemporaryFolder.h"

// Each case puts a composer up on a root ViewController, reads back what the plugin filled in, and
// ends it with FinishWithResultForTesting, whose result reaches the view as the composer's
// delegate and moves its finished and completed flags. The permission to send mail and the root
// controller are static state, so the fixture sets both before a case and undoes them after it.
// The cases build a MailClientView on the stack over the fixture's root, except the last, which
// goes through these C functions, where the view travels as an opaque handle and the parent is
// found without being passed.
extern "C" void* MailClientView_initWithParentView();
extern "C" void MailClientView_release(void* handle);
// The message comes before the subject. All four texts have the same type and C linkage does not
// check parameters, so a swapped pair would still compile and link.
extern "C" void MailClientView_popUpMailDialog(void* handle, const char* recipient, const char* message, const char* subject, const char* imagePath);
extern "C" unsigned char MailClientView_isMailDialogFinished(void* handle);
extern "C" unsigned char MailClientView_isMailDialogCompleted(void* handle);

namespace
{
    // 2 x 2 pixels, bottom row first: red, green / blue, white.
    const uint8_t kPixels[16] = { 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255 };

    class MailClientViewTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // A fatal failure here skips the case body, but TearDown still runs.
            m_Folder = MakeTemporaryFolder("mail");
            ASSERT_FALSE(m_Folder.empty());
            MailComposeViewController::SetCanSendMailForTesting(true);
            ViewController::SetRootViewController(&m_Root);
        }
        void TearDown() override
        {
            // The static root pointer refers to a member of the fixture, so it is cleared before
            // the fixture is destroyed.
            ViewController::SetRootViewController(nullptr);
            MailComposeViewController::SetCanSendMailForTesting(false);
            RemoveTemporaryFolder(m_Folder);
        }
        std::string WritePNG()
        {
            const std::string path = m_Folder + "/picture.png";
            // EXPECT is used because ASSERT cannot return from a function with a result. The path
            // comes back even when writing failed.
            EXPECT_TRUE(WriteRGBA8AsPNG(path.c_str(), 2, 2, kPixels));
            return path;
        }
        std::string WriteJPEG()
        {
            PixelImageBuffer image(2, 2, kTexFormatRGBA32);
            // Copies 2 x 2 x 4 = 16 bytes in one go, which relies on the image keeping its rows
            // without padding.
            memcpy(image.GetData(), kPixels, sizeof(kPixels));
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            EXPECT_TRUE(EncodeImageToJPG(image, bytes, 100));
            return WriteFile("picture.jpg", std::string(bytes.begin(), bytes.end()));
        }
        std::string WriteFile(const char* name, const std::string& bytes)
        {
            const std::string path = m_Folder + "/" + name;
            // The temporary stream closes at the end of this statement, so the bytes are in the
            // file before the path is returned.
            std::ofstream(path, std::ios::binary) << bytes;
            return path;
        }
        // The composer shown on the root controller, or null.
        MailComposeViewController* Shown() const
        {
            // The cast also gives null when the root shows some other kind of controller, so null
            // does not prove that nothing is shown.
            return dynamic_cast<MailComposeViewController*>(m_Root.GetModalViewController());
        }

        ViewController m_Root;
        std::string m_Folder;
    };

    std::string Text(const core::string& text) { return std::string(text.c_str(), text.size()); }
}

TEST_F(MailClientViewTest, TheComposerIsShownWithTheRecipientSubjectPlainBodyAndThePNGAttachment)
{
    MailClientView view(&m_Root);
    const std::string png = WritePNG();
    // Both files go through the same view, so the second round also shows that a view can be used
    // again after its composer was closed.
    for (const std::string& image : { png, WriteJPEG() })
    {
        view.PopUpMailDialog("friend@example.com", "Come and see my town", "My town", image.c_str());
        EXPECT_FALSE(view.IsMailDialogFinished());
        EXPECT_FALSE(view.IsMailDialogCompleted());
        MailComposeViewController* composer = Shown();
        ASSERT_NE(nullptr, composer) << image;
        EXPECT_EQ(composer, view.GetComposer());
        EXPECT_EQ(&view, composer->GetMailComposeDelegate());
        EXPECT_EQ("My town", Text(composer->GetSubject()));
        ASSERT_TRUE(composer->HasToRecipients());
        ASSERT_EQ(1u, composer->GetToRecipients().size());
        EXPECT_EQ("friend@example.com", Text(composer->GetToRecipients()[0]));
        EXPECT_EQ("Come and see my town", Text(composer->GetMessageBody()));
        EXPECT_FALSE(composer->IsBodyHTML());
        ASSERT_EQ(1u, composer->GetAttachments().size());
        const MailComposeViewController::Attachment& attachment = composer->GetAttachments()[0];
        // The JPEG round expects this type too: the picture is encoded again as PNG, not attached
        // as the bytes of the file.
        EXPECT_EQ("image/png", Text(attachment.mimeType));
        EXPECT_EQ("Glimmerfold", Text(attachment.fileName));
        // Guards the comparison below, which reads the eight bytes of the PNG signature.
        ASSERT_GT(attachment.data.size(), 8u);
        EXPECT_EQ(0, memcmp(attachment.data.data(), "\x89PNG\r\n\x1a\n", 8)) << "PNG data whatever the file was";
        Image* decoded = Image::CreateWithData(attachment.data.data(), attachment.data.size());
        ASSERT_NE(nullptr, decoded);
        EXPECT_EQ(2, decoded->GetPixelWidth());
        EXPECT_EQ(2, decoded->GetPixelHeight());
        // JPEG is lossy even at quality 100, so exact pixels are compared for the PNG only; for
        // the JPEG the size has to do.
        if (image == png)
        {
            // The same pixels, top row first: blue, white.
            const uint8_t top[8] = { 0, 0, 255, 255, 255, 255, 255, 255 };
            EXPECT_EQ(0, memcmp(top, decoded->GetPixels().data(), 8));
        }
        // The decoded image belongs to the test, which must delete it itself.
        DUROZ_DELETE(decoded, kMemTexture);
        // Closes the composer before the next round, because a new one is shown over whatever the
        // root already presents and Shown() looks only at the root's own modal view.
        ASSERT_TRUE(composer->FinishWithResultForTesting(kMailComposeResultCancelled));
        EXPECT_EQ(nullptr, Shown());
    }
}

TEST_F(MailClientViewTest, OnlyASentMailCompletesAndEveryResultFinishesAndDismisses)
{
    MailClientView view(&m_Root);
    const struct
    {
        int result;
        bool completed;
    } cases[] = { { kMailComposeResultCancelled, false }, { kMailComposeResultSaved, false }, { kMailComposeResultSent, true }, { kMailComposeResultFailed, false } };
    // The failed result follows the sent one on purpose: completed is true by then, so the last
    // round shows that the new pop-up cleared it.
    for (const auto& c : cases)
    {
        view.PopUpMailDialog(nullptr, nullptr, nullptr, nullptr);
        EXPECT_FALSE(view.IsMailDialogFinished()) << "a new pop-up resets both flags";
        EXPECT_FALSE(view.IsMailDialogCompleted());
        ASSERT_NE(nullptr, Shown());
        ASSERT_TRUE(Shown()->FinishWithResultForTesting(c.result));
        EXPECT_TRUE(view.IsMailDialogFinished()) << c.result;
        EXPECT_EQ(c.completed, view.IsMailDialogCompleted()) << c.result;
        EXPECT_EQ(nullptr, Shown()) << c.result;
    }
    view.PopUpMailDialog(nullptr, nullptr, nullptr, nullptr);
    // 4 is none of the four results, so the composer refuses it and the view hears nothing:
    // finished stays false.
    EXPECT_FALSE(Shown()->FinishWithResultForTesting(4));
    EXPECT_FALSE(view.IsMailDialogFinished());
}

// While the root already shows a view (a sign-in, another composer's host), the composer is
// shown over it and, once closed, leaves it shown.
TEST_F(MailClientViewTest, TheComposerIsShownOverAViewTheRootAlreadyPresents)
{
    ViewController signIn;
    ViewController overIt;
    m_Root.PresentModalViewController(&signIn, false);
    MailClientView view(&m_Root);
    // The first round has one view over the root and the second has two, so the composer must find
    // the end of the chain and not just the root's own modal view.
    for (ViewController* top : { &signIn, &overIt })
    {
        if (top == &overIt)
            signIn.PresentModalViewController(&overIt, false);
        view.PopUpMailDialog("friend@example.com", "hello", "town", nullptr);
        // Shown() is no use here: the root's modal view is signIn, which is not a composer.
        ASSERT_NE(nullptr, view.GetComposer());
        EXPECT_EQ(view.GetComposer(), top->GetModalViewController());
        EXPECT_EQ(top, view.GetComposer()->GetPresentingViewController());
        ASSERT_TRUE(view.GetComposer()->FinishWithResultForTesting(kMailComposeResultSent));
        EXPECT_TRUE(view.IsMailDialogFinished());
        EXPECT_TRUE(view.IsMailDialogCompleted());
        EXPECT_EQ(nullptr, top->GetModalViewController());
        EXPECT_EQ(&signIn, m_Root.GetModalViewController()) << "the view below stays";
    }
    // Taken down from the inside out, overIt and then signIn, since the controllers are locals and
    // the root outlives them.
    signIn.DismissModalViewController(false);
    m_Root.DismissModalViewController(false);
}

TEST_F(MailClientViewTest, MissingTextsAndAnImageThatDoesNotLoadLeaveTheirPartsUnset)
{
    MailClientView view(&m_Root);
    // The name says PNG but the content does not, so it is the content that has to be refused.
    const std::string notAnImage = WriteFile("note.png", "plain text");
    // The cast gives both list elements one type; a bare nullptr beside a literal would not let
    // the list's type be deduced.
    for (const char* recipient : { static_cast<const char*>(nullptr), "" })
    {
        // Covers a file that cannot be decoded, a path without a file, a folder and an empty path.
        // None of them may keep the composer from opening.
        for (const std::string& image : { notAnImage, m_Folder + "/missing.png", m_Folder, std::string() })
        {
            view.PopUpMailDialog(recipient, nullptr, nullptr, image.c_str());
            MailComposeViewController* composer = Shown();
            ASSERT_NE(nullptr, composer);
            EXPECT_FALSE(composer->HasToRecipients()) << "an empty recipient counts as none";
            EXPECT_TRUE(composer->GetAttachments().empty()) << image;
            EXPECT_EQ("", Text(composer->GetSubject()));
            EXPECT_EQ("", Text(composer->GetMessageBody()));
            composer->FinishWithResultForTesting(kMailComposeResultCancelled);
        }
    }
}

TEST_F(MailClientViewTest, ADeviceThatCannotSendMailFinishesAtOnceShowingNothing)
{
    MailComposeViewController::SetCanSendMailForTesting(false);
    MailClientView view(&m_Root);
    view.PopUpMailDialog("a@b.c", "m", "s", nullptr);
    // Finished must become true although no composer will ever report a result; a caller polling
    // this flag would otherwise wait for ever.
    EXPECT_TRUE(view.IsMailDialogFinished());
    EXPECT_FALSE(view.IsMailDialogCompleted());
    EXPECT_EQ(nullptr, Shown());
    EXPECT_EQ(nullptr, view.GetComposer());
}

TEST_F(MailClientViewTest, EntryPointsUseTheRootControllerAndHandleZeroAnswersFalse)
{
    void* handle = MailClientView_initWithParentView();
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(&m_Root, static_cast<MailClientView*>(handle)->GetParent());
    // The byte 0xFF never occurs in valid UTF-8. Only the recipient is dropped for it; the body
    // still arrives.
    MailClientView_popUpMailDialog(handle, "\xFF", "body", "subject", nullptr);
    ASSERT_NE(nullptr, Shown());
    EXPECT_FALSE(Shown()->HasToRecipients()) << "a text that is not UTF-8 counts as none";
    EXPECT_EQ("body", Text(Shown()->GetMessageBody()));
    EXPECT_EQ(0, MailClientView_isMailDialogFinished(handle));
    Shown()->FinishWithResultForTesting(kMailComposeResultSent);
    EXPECT_EQ(1, MailClientView_isMailDialogFinished(handle));
    EXPECT_EQ(1, MailClientView_isMailDialogCompleted(handle));
    // Released while a composer is up, it takes the composer down.
    MailClientView_popUpMailDialog(handle, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, Shown());
    MailClientView_release(handle);
    // The composer has the view as its delegate, so one left on the root would refer to a released
    // view.
    EXPECT_EQ(nullptr, Shown());

    // The texts are all present, so the null handle alone is what makes this call do nothing.
    MailClientView_popUpMailDialog(nullptr, "a", "b", "c", "d");
    MailClientView_release(nullptr);
    EXPECT_EQ(0, MailClientView_isMailDialogFinished(nullptr));
    EXPECT_EQ(0, MailClientView_isMailDialogCompleted(nullptr));
}
