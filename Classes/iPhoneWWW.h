// The platform's WWW download: one DurozWWWConnectionDelegate over the URL loading layer.
// Its connection calls back on the main run loop; the download only keeps the results.
#pragma once

#include "Classes/Duroz/WWWConnection.h"
#include "Runtime/Core/Web/WWW.h"

class iPhoneWWW : public WWW, public DurozWWWConnectionOwner
{
public:
    // Starts at once: a POST when postData is not null and postLength > 0, else a GET.
    iPhoneWWW(const char* url, const void* postData, int postLength, const HeaderMap& headers,
              bool cached, int version, uint32_t crc);
    ~iPhoneWWW() override;

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() const override;
    size_t GetSize() override;
    size_t GetPartialSize() const override;
    double GetETA() const override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override;
    float GetProgress() const override;
    float GetUploadProgress() const override;
    const char* GetUrl() const override;
    bool CanAccessData() const override;
    // Turns the main run loop until the download is done or its connection stopped.
    void BlockUntilDone() override;
    int GetKind() const override { return kPlainDownload; }
    bool IsDoneImpl() override { return m_Done; }
    bool IsDownloadDone() const { return m_Done; }
    // The reply's length when known, else the streamed container's size, else 0.
    uint32_t GetExpectedLength() const;

    // What the connection reports.
    double GetStartTime() const override { return m_StartTime; }
    void SetDone(bool done) override;
    void SetResponseReceived(bool received) override { m_ResponseReceived = received; }
    void SetExpectedLength(int32_t length) override { m_ExpectedLength = length; }
    void SetResponseHeaderText(const core::string& text) override { m_ResponseHeaders = text; }
    void SetETA(double seconds) override { m_TimeRemaining = seconds; }
    void SetUploadProgressValue(double progress) override { m_UploadProgress = progress; }
    void SetDownloadError(const core::string& error) override { SetError(error); }
    void FeedDownloadedData(bool downloadComplete) override { FeedDurozWebStream(downloadComplete); }
    DurozWWWConnectionDelegate* GetConnectionDelegate() const { return m_Delegate; }

private:
    void LeaveFlight();

    DurozWWWConnectionDelegate* m_Delegate;
    double m_StartTime;
    double m_TimeRemaining;
    double m_UploadProgress;
    int32_t m_ExpectedLength;
    bool m_Done;
    bool m_ResponseReceived;
    // Counted in GetWWWDownloadsInFlight.
    bool m_InFlight = false;
};

// Downloads started and not yet done, cancelled or destroyed: what a recorded run settles before it asks
// the server what it was sent.
int GetWWWDownloadsInFlight();

// The create function that start-up registers with SetWWWCreateFunction.
WWW* CreateiPhoneWWW(const char* url, const void* postData, int postLength, const WWW::HeaderMap& headers,
                     bool cached, int version, uint32_t crc);
