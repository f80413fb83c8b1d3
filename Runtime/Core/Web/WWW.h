// The engine's download object: one request with its result, progress, error and response
// headers, shared by reference count. The platform subclass does the network work and calls
// FeedDurozWebStream whenever data arrives; the base recognises a web-file container in the
// arriving data and decompresses it while it downloads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include "Runtime/Core/Utility/CoreString.h"

class DurozWebStream;

class WWW
{
public:
    typedef std::map<core::string, core::string, std::less<core::string>,
                     stl_allocator<std::pair<const core::string, core::string>, kMemString>>
        HeaderMap;

    enum Kind
    {
        kPlainDownload = 1,
        kCachedDownload = 2
    };

    static void* operator new(size_t size);
    static void operator delete(void* pointer);

    WWW(bool cached, int version, uint32_t expectedCRC);

    virtual const uint8_t* GetData() = 0;
    virtual const uint8_t* GetPartialData() const = 0;
    virtual size_t GetSize() = 0;
    virtual size_t GetPartialSize() const = 0;
    virtual double GetETA() const = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    virtual float GetProgress() const = 0;
    virtual float GetUploadProgress() const = 0;
    // Null while healthy; a failed web stream's text gets " URL: " and the URL.
    virtual const char* GetError();
    virtual void SetError(const core::string& error);
    virtual const char* GetUrl() const = 0;
    virtual core::string GetResponseHeaders() const { return m_ResponseHeaders; }
    virtual bool CanAccessData() const = 0;
    virtual void BlockUntilDone() = 0;
    virtual bool IsAccessAllowed() const { return true; }
    virtual int GetKind() const = 0;
    virtual DurozWebStream* GetDurozWebStream() const { return m_WebStream; }
    virtual bool IsCached() const;
    virtual void SetThreadPriority(int priority);
    virtual ~WWW();
    virtual bool IsDoneImpl() = 0;

    bool IsDone();
    void Retain();
    // The release that reaches 0 deletes the download.
    void Release();

    // On every arrival of data and once at the end (also after a failure).
    void FeedDurozWebStream(bool downloadComplete);
    // The container header's complete file size once the web stream has parsed it, else 0.
    uint32_t GetContainerFileSize() const;

    int GetThreadPriority() const { return m_ThreadPriority; }
    int GetVersion() const { return m_Version; }
    uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }

protected:
    core::string m_ResponseHeaders;

private:
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    DurozWebStream* m_WebStream;
    bool m_StreamDecided;
    uint32_t m_BytesFed;
    core::string m_Error;
    bool m_Cached;
    int m_Version;
    uint32_t m_ExpectedCRC;
    int m_ThreadPriority;
    std::atomic<int> m_ReferenceCount;
};

// Makes the platform's download for these arguments.
typedef WWW* (*WWWCreateFunction)(const char* url, const void* postData, int postLength, const WWW::HeaderMap& headers,
                                  bool cached, int version, uint32_t crc);
// The platform layer registers its transport; without one CreateWWW answers null.
void SetWWWCreateFunction(WWWCreateFunction create);

// Adds "X-Duroz-Version" to the headers of an HTTP(S) request and creates the platform download.
WWW* CreateWWW(const char* url, const void* postData, int postLength, const WWW::HeaderMap& headers,
               bool cached, int version, uint32_t crc);
