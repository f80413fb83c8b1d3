// The mail composer over the game: opens it with a recipient, subject, plain-text body and an
// image attachment, and keeps how the last one ended (closed, and whether the mail was sent).
// Main thread only.
#pragma once

#include "Platform/MessageUI/MailComposeViewController.h"

class MailClientView : public MailComposeDelegate
{
public:
    // The composer's delegate is this object when delegate is null.
    explicit MailClientView(ViewController* parent, MailComposeDelegate* delegate = nullptr);
    ~MailClientView() override;
    MailClientView(const MailClientView&) = delete;
    MailClientView& operator=(const MailClientView&) = delete;

    // Each text may be null (none). An empty recipient counts as none. The image file (PNG or
    // JPEG) is attached as PNG; one that does not load as an image is left out.
    void PopUpMailDialog(const char* recipient, const char* message, const char* subject, const char* imagePath);
    bool IsMailDialogFinished() const { return m_Finished; }
    bool IsMailDialogCompleted() const { return m_Completed; }

    ViewController* GetParent() const { return m_Parent; }
    // The last composer made, kept after it closed; null before the first or on a device that
    // cannot send mail.
    MailComposeViewController* GetComposer() const { return m_Composer; }

    void MailComposeControllerDidFinish(MailComposeViewController& controller, int result, bool failed) override;

private:
    ViewController* m_Parent;
    MailComposeDelegate* m_Delegate;
    MailComposeViewController* m_Composer;
    bool m_Finished;
    bool m_Completed;
};
