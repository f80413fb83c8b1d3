#include "Classes/iPhoneWWW.h"
#include <atomic>
#include "Classes/Duroz/WWWConnection.h"
#include "Classes/HeaderMapConversion.h"
#include "Platform/Application/RunLoop.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Core/Utility/TimeSinceStartup.h"

namespace
{
    void RegisterWWWTransport()
    {
        SetWWWCreateFunction(CreateiPhoneWWW);
    }

    void UnregisterWWWTransport()
    {
        SetWWWCreateFunction(nullptr);
    }

    RegisterRuntimeInitializeAndCleanup gWWWTransportRegistration(RegisterWWWTransport, UnregisterWWWTransport, 0);

    std::atomic<int> gDownloadsInFlight(0);
}

int GetWWWDownloadsInFlight()
{
    return gDownloadsInFlight.load();
}

WWW* CreateiPhoneWWW(const char* url, const void* postData, int postLength, const WWW::HeaderMap& headers,
                     bool cached, int version, uint32_t crc)
{
    return new iPhoneWWW(url, postData, postLength, headers, cached, version, crc);
}

iPhoneWWW::iPhoneWWW(const char* url, const void* postData, int postLength, const HeaderMap& headers,
                     bool cached, int version, uint32_t crc)
    : WWW(cached, version, crc)
    , m_Delegate(nullptr)
    , m_StartTime(GetTimeSinceStartup())
    , m_TimeRemaining(0.0)
    , m_UploadProgress(0.0)
    , m_ExpectedLength(0)
    , m_Done(false)
    , m_ResponseReceived(false)
{
    // Before the start, which may end the download at once.
    gDownloadsInFlight++;
    m_InFlight = true;
    const HTTPHeaderFields fields = ConvertHeaderMap(headers);
    if (postData != nullptr && postLength > 0)
        m_Delegate = StartWWWPostRequest(this, fields, url, postData, postLength);
    else
        m_Delegate = StartWWWGetRequest(this, fields, url);
}

iPhoneWWW::~iPhoneWWW()
{
    DestroyWWWConnection(m_Delegate);
    LeaveFlight();
}

void iPhoneWWW::SetDone(bool done)
{
    m_Done = done;
    if (done)
        LeaveFlight();
}

void iPhoneWWW::LeaveFlight()
{
    if (m_InFlight)
        gDownloadsInFlight--;
    m_InFlight = false;
}

const uint8_t* iPhoneWWW::GetData()
{
    return GetWWWConnectionBytes(m_Delegate);
}

const uint8_t* iPhoneWWW::GetPartialData() const
{
    return GetWWWConnectionBytes(m_Delegate);
}

size_t iPhoneWWW::GetSize()
{
    return GetWWWConnectionLength(m_Delegate);
}

size_t iPhoneWWW::GetPartialSize() const
{
    return GetWWWConnectionLength(m_Delegate);
}

double iPhoneWWW::GetETA() const
{
    return m_Done ? 0.0 : m_TimeRemaining;
}

void iPhoneWWW::Cancel()
{
    if (!m_Done)
        AbortWWWConnection(m_Delegate);
    // A cancelled download is never done, and nothing more of it moves.
    LeaveFlight();
}

float iPhoneWWW::GetProgress() const
{
    if (m_Done)
        return 1.0f;
    if (m_ExpectedLength == 0)
        return 0.0f;
    return float(GetWWWConnectionLength(m_Delegate)) / float(m_ExpectedLength);
}

float iPhoneWWW::GetUploadProgress() const
{
    return m_ResponseReceived ? 1.0f : float(m_UploadProgress);
}

const char* iPhoneWWW::GetUrl() const
{
    return GetWWWConnectionURL(m_Delegate);
}

bool iPhoneWWW::CanAccessData() const
{
    const char* error = const_cast<iPhoneWWW*>(this)->GetError();
    if (error == nullptr)
        return true;
    ErrorString(Format("You are trying to load data from a www stream which had the following error when downloading.\n%s", error));
    return false;
}

void iPhoneWWW::BlockUntilDone()
{
    // The connection's callbacks come from the main run loop: turn it while there is work, in
    // the URL session's mode only, so that no frame, signal or posted task runs inside this one.
    while (!m_Done && m_Delegate != nullptr && m_Delegate->GetConnection() != nullptr && !m_Delegate->GetShouldAbort())
        RunLoop::Main().RunOnce(0.05, RunLoop::kURLSessionMode);
}

uint32_t iPhoneWWW::GetExpectedLength() const
{
    if (m_ExpectedLength != 0)
        return uint32_t(m_ExpectedLength);
    return GetContainerFileSize();
}
