/*
 * Stores what callers put into a mail and lets a test play the user closing the composer. Setting
 * recipients or the body replaces the old value, while attachments add up in call order.
 */
#include "Platform/MessageUI/MailComposeViewController.h"

namespace
{
    bool gCanSendMail = false;
}

MailComposeViewController::MailComposeViewController()
    : m_Delegate(nullptr)
    , m_HasToRecipients(false)
    , m_BodyIsHTML(false)
{
}

bool MailComposeViewController::CanSendMail()
{
    return gCanSendMail;
}

void MailComposeViewController::SetCanSendMailForTesting(bool canSend)
{
    gCanSendMail = canSend;
}

void MailComposeViewController::SetToRecipients(const std::vector<core::string>& recipients)
{
    m_ToRecipients = recipients;
    m_HasToRecipients = true;
}

void MailComposeViewController::SetMessageBody(const core::string& body, bool isHTML)
{
    m_Body = body;
    m_BodyIsHTML = isHTML;
}

void MailComposeViewController::AddAttachmentData(const std::vector<uint8_t>& data, const core::string& mimeType, const core::string& fileName)
{
    m_Attachments.push_back(Attachment{ data, mimeType, fileName });
}

// The delegate is told synchronously, before this returns. Nothing of the composer is used after
// that call; result 3 alone passes failed as true.
bool MailComposeViewController::FinishWithResultForTesting(int result)
{
    if (result < kMailComposeResultCancelled || result > kMailComposeResultFailed || m_Delegate == nullptr)
        return false;
    m_Delegate->MailComposeControllerDidFinish(*this, result, result == kMailComposeResultFailed);
    return true;
}
