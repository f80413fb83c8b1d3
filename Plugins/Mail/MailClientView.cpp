#include "Plugins/Mail/MailClientView.h"

#include "Platform/Views/Image.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Textures/Image/ImageEncoding.h"
#include "Runtime/Textures/Image/PixelImage.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
    const char kAttachmentType[] = "image/png";
    const char kAttachmentName[] = "Glimmerfold";

    bool IsGiven(const char* text) { return text != nullptr; }

    // The file decoded as an image and encoded again as PNG; false when it is no image.
    bool ReadImageAsPNG(const char* path, std::vector<uint8_t>& png)
    {
        core::string bytes;
        if (*path == '\0' || !ReadWholeFile(path, bytes))
            return false;
        Image* image = Image::CreateWithData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        if (image == nullptr)
            return false;
        PixelImageBuffer pixels(image->GetPixelWidth(), image->GetPixelHeight(), kTexFormatRGBA32);
        image->CopyToPixelImage(pixels);
        DUROZ_DELETE(image, kMemTexture);
        dynamic_array<uint8_t> encoded(kMemTempAlloc);
        if (!EncodeImageToPNG(pixels, encoded))
            return false;
        png.assign(encoded.begin(), encoded.end());
        return true;
    }
}

MailClientView::MailClientView(ViewController* parent, MailComposeDelegate* delegate)
    : m_Parent(parent)
    , m_Delegate(delegate != nullptr ? delegate : this)
    , m_Composer(nullptr)
    , m_Finished(false)
    , m_Completed(false)
{
}

MailClientView::~MailClientView()
{
    if (m_Composer != nullptr)
        DUROZ_DELETE(m_Composer, kMemDefault);
}

void MailClientView::PopUpMailDialog(const char* recipient, const char* message, const char* subject, const char* imagePath)
{
    m_Finished = false;
    m_Completed = false;
    // A composer still shown goes with its presentation.
    if (m_Composer != nullptr)
        DUROZ_DELETE(m_Composer, kMemDefault);
    m_Composer = nullptr;
    if (!MailComposeViewController::CanSendMail())
    {
        m_Finished = true;
        return;
    }
    m_Composer = DUROZ_NEW(MailComposeViewController, kMemDefault)();
    MailComposeViewController& composer = *m_Composer;
    composer.SetMailComposeDelegate(m_Delegate);
    if (IsGiven(subject))
        composer.SetSubject(subject);
    // An empty address would leave a blank recipient for the player to remove.
    if (IsGiven(recipient) && *recipient != '\0')
        composer.SetToRecipients(std::vector<core::string>{ core::string(recipient) });
    std::vector<uint8_t> png;
    if (IsGiven(imagePath) && ReadImageAsPNG(imagePath, png))
        composer.AddAttachmentData(png, kAttachmentType, kAttachmentName);
    if (IsGiven(message))
        composer.SetMessageBody(message, false);
    // Over whatever the parent already shows: a controller presents one view at a time, and a
    // composer never shown would never finish.
    ViewController* host = m_Parent;
    while (host != nullptr && host->GetModalViewController() != nullptr)
        host = host->GetModalViewController();
    if (host != nullptr)
        host->PresentModalViewController(&composer, true);
}

void MailClientView::MailComposeControllerDidFinish(MailComposeViewController& controller, int result, bool)
{
    if (result == kMailComposeResultSent)
        m_Completed = true;
    // The composer only: a view it was shown over stays.
    if (ViewController* presenter = controller.GetPresentingViewController())
        presenter->DismissModalViewController(true);
    m_Finished = true;
}
