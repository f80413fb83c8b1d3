// The system mail composer as its callers see it: whether this device can send mail (not by
// default: no mail account here), the subject, the To list, the body with its HTML flag and the
// attachments, shown modally; test control closes it with a result for the compose delegate.
// Nothing is ever sent. Main thread only.
#pragma once

#include <cstdint>
#include <vector>
#include "Platform/Views/ViewController.h"
#include "Runtime/Core/Utility/CoreString.h"

class MailComposeViewController;

enum MailComposeResult
{
    kMailComposeResultCancelled = 0,
    kMailComposeResultSaved = 1,
    kMailComposeResultSent = 2,
    kMailComposeResultFailed = 3
};

class MailComposeDelegate
{
public:
    virtual ~MailComposeDelegate() {}
    // The composer stays up until the delegate dismisses it. failed is set for result 3 only.
    virtual void MailComposeControllerDidFinish(MailComposeViewController& controller, int result, bool failed) = 0;
};

class MailComposeViewController : public ViewController
{
public:
    struct Attachment
    {
        std::vector<uint8_t> data;
        core::string mimeType;
        core::string fileName;
    };

    MailComposeViewController();

    static bool CanSendMail();
    static void SetCanSendMailForTesting(bool canSend);

    void SetMailComposeDelegate(MailComposeDelegate* delegate) { m_Delegate = delegate; }
    MailComposeDelegate* GetMailComposeDelegate() const { return m_Delegate; }
    void SetSubject(const core::string& subject) { m_Subject = subject; }
    const core::string& GetSubject() const { return m_Subject; }
    void SetToRecipients(const std::vector<core::string>& recipients);
    // Until SetToRecipients, no list at all.
    bool HasToRecipients() const { return m_HasToRecipients; }
    const std::vector<core::string>& GetToRecipients() const { return m_ToRecipients; }
    void SetMessageBody(const core::string& body, bool isHTML);
    const core::string& GetMessageBody() const { return m_Body; }
    bool IsBodyHTML() const { return m_BodyIsHTML; }
    void AddAttachmentData(const std::vector<uint8_t>& data, const core::string& mimeType, const core::string& fileName);
    const std::vector<Attachment>& GetAttachments() const { return m_Attachments; }

    // Test control: the player closes the composer with result 0 to 3; false (nothing told) for
    // another result or without a delegate.
    bool FinishWithResultForTesting(int result);

private:
    MailComposeDelegate* m_Delegate;
    core::string m_Subject;
    std::vector<core::string> m_ToRecipients;
    bool m_HasToRecipients;
    core::string m_Body;
    bool m_BodyIsHTML;
    std::vector<Attachment> m_Attachments;
};
