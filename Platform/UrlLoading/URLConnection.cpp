// URLConnection over libcurl, in this order: errors and the loading session (the multi handle,
// its sockets and timer on the run loop, delivery of completions); Transfer (attempts, headers,
// data, upload progress, challenges, completion); URLConnection (start, cancel, credentials,
// retain and release, running the loop until idle).
#include "Platform/UrlLoading/URLConnection.h"
#include <curl/curl.h>
#include <strings.h>
#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "Platform/Application/RunLoop.h"
#include "Platform/UrlLoading/CurlGlobal.h"
#include "Runtime/Core/Utility/LogAssert.h"

namespace
{
    // The session runs in the main loop's turns and in those that wait for a download alone.
    const int kSessionModes = RunLoop::kDefaultMode | RunLoop::kURLSessionMode;
    // A reply's own length is only a hint: never reserve more than this ahead of the data.
    const size_t kMaximumCoalescedChunk = 256 * 1024;
    // Delivered data buffers kept for the next events (4 MiB at most): downloads then reuse
    // memory whose pages are already there instead of faulting in fresh ones.
    const size_t kMaximumSpareBuffers = 16;
    // The seventeenth redirect of one attempt ends it with CURLE_TOO_MANY_REDIRECTS.
    const long kMaximumRedirects = 16;
    // 2,592,000 seconds; StartAttempt uses it as the lower bound of libcurl's own speed check.
    const long kSpeedCheckSeconds = 30L * 24 * 3600;

    // "host:port:127.0.0.1:toPort" lines of the test control; only tests add them.
    std::vector<core::string>& HostMappingsForTesting()
    {
        static std::vector<core::string> mappings;
        return mappings;
    }

    // One canned reply: each http or https request whose URL starts with the prefix gets it
    // instead of a network transfer.
    struct ScriptedAnswer
    {
        core::string prefix;
        int statusCode = 0;
        core::string body;
    };

    // What the test control answers, and what it answered; only tests add to them.
    std::vector<ScriptedAnswer>& AnswersForTesting()
    {
        static std::vector<ScriptedAnswer> answers;
        return answers;
    }

    std::vector<core::string>& AnsweredForTesting()
    {
        static std::vector<core::string> answered;
        return answered;
    }

    const ScriptedAnswer* FindAnswer(const core::string& url)
    {
        const ScriptedAnswer* found = nullptr;
        for (const ScriptedAnswer& answer : AnswersForTesting())
        {
            if (url.compare(0, answer.prefix.size(), answer.prefix) == 0 && (found == nullptr || answer.prefix.size() > found->prefix.size()))
                found = &answer;
        }
        return found;
    }

    // One queued delegate callback. The type decides which of the other fields carry meaning; the
    // rest keep their defaults. kFailed and kFinished are terminal: Deliver unregisters the
    // transfer when it meets one.
    struct Event
    {
        enum Type
        {
            kResponse,
            kData,
            kSentBodyData,
            kFailed,
            kFinished,
            kChallenge
        };
        Type type;
        URLResponse response;
        URLBytes data;
        int64_t bytesWritten = 0;
        int64_t totalBytesWritten = 0;
        int64_t totalBytesExpectedToWrite = 0;
        URLError error;
        URLAuthenticationChallenge challenge;

        explicit Event(Type t)
            : type(t) {}
    };

    // Leading blanks and trailing blanks or line ends go, so the "\r\n" that closes a header block
    // becomes empty, which is how OnHeaderLine recognizes it.
    core::string Trimmed(const char* begin, const char* end)
    {
        while (begin < end && (*begin == ' ' || *begin == '\t'))
            begin++;
        while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n'))
            end--;
        return core::string(begin, end);
    }

    bool HasLineBreak(const core::string& text)
    {
        return text.find_first_of("\r\n") != core::string::npos;
    }

    URLError MakeError(int code, const char* description)
    {
        URLError error;
        error.code = code;
        error.localizedDescription = description;
        return error;
    }

    // Maps libcurl's result to the error the delegate sees. HTTP statuses such as 404 do not come
    // through here: they are ordinary responses. Results without a case of their own, a failed
    // file read among them, become the unknown error.
    URLError ErrorForCurlResult(CURLcode result)
    {
        switch (result)
        {
            case CURLE_UNSUPPORTED_PROTOCOL:
            case CURLE_URL_MALFORMAT:
                return MakeError(URLError::kUnsupportedURL, "unsupported URL");
            case CURLE_COULDNT_RESOLVE_HOST:
                return MakeError(URLError::kCannotFindHost, "A server with the specified hostname could not be found.");
            case CURLE_COULDNT_CONNECT:
                return MakeError(URLError::kCannotConnectToHost, "Could not connect to the server.");
            case CURLE_OPERATION_TIMEDOUT:
                return MakeError(URLError::kTimedOut, "The request timed out.");
            case CURLE_SEND_ERROR:
            case CURLE_RECV_ERROR:
            case CURLE_GOT_NOTHING:
            case CURLE_PARTIAL_FILE:
                return MakeError(URLError::kNetworkConnectionLost, "The network connection was lost.");
            case CURLE_TOO_MANY_REDIRECTS:
                return MakeError(-1007, "too many HTTP redirects");
            case CURLE_FILE_COULDNT_READ_FILE:
                return MakeError(-1100, "The requested URL was not found on this server.");
            case CURLE_PEER_FAILED_VERIFICATION:
                return MakeError(URLError::kServerCertificateUntrusted, "The certificate for this server is invalid.");
            case CURLE_SSL_CONNECT_ERROR:
            case CURLE_SSL_CERTPROBLEM:
            case CURLE_SSL_CIPHER:
            case CURLE_SSL_CACERT_BADFILE:
            case CURLE_SSL_ISSUER_ERROR:
                return MakeError(URLError::kSecureConnectionFailed,
                                 "An SSL error has occurred and a secure connection to the server cannot be made.");
            default:
                return MakeError(URLError::kUnknown, "unknown error");
        }
    }
}

class URLLoadingSession;

// The working state behind one connection, which creates and deletes it. A transfer can take
// several attempts, each with a libcurl handle of its own: an authentication challenge ends one
// attempt and its answer starts the next. libcurl's callbacks only record state and queue events;
// the session's Deliver later turns these into delegate calls.
struct URLConnection::Transfer
{
    URLConnection* owner = nullptr;
    URLConnectionDelegate* delegate = nullptr;
    URLRequest request;
    // Non-null exactly while an attempt is under way; IsIdle and GetActiveCount rely on that.
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    curl_slist* connectTo = nullptr;
    // libcurl writes here for as long as the handle exists, so it lives in the transfer and not on
    // StartAttempt's stack.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::deque<Event, stl_allocator<Event, kMemCurl>> events;
    bool cancelled = false;
    bool finished = false;
    bool queued = false;

    // Per attempt.
    HTTPHeaderFields receivedHeaders;
    // Together with replyStarted this tells a repeated sending after silence from a new request
    // that follows a reply; see PrerequestCallback.
    bool requestSent = false;
    bool replyStarted = false;
    // Turns the abort that PrerequestCallback causes into a lost connection in OnCompleted.
    bool resendRefused = false;
    bool responseEmitted = false;
    // The current reply is a 401 that the delegate is to answer. Its response and body are held
    // back, and the end of the attempt queues a challenge.
    bool challenged = false;
    curl_off_t lastUploaded = 0;
    // The request's time-out counts time without data only: a slow but live transfer goes on.
    double idleInterval = 60.0;
    // A steady clock, so that a change of the system's time neither ends a transfer early nor
    // keeps a dead one.
    std::chrono::steady_clock::time_point lastActivity;
    curl_off_t lastSeenDownloaded = 0;
    curl_off_t lastSeenUploaded = 0;
    bool idleTimedOut = false;
    URLProtectionSpace challengeSpace;

    // Across attempts.
    int challengeCount = 0;
    // The identifier of the one challenge that may still be answered, or 0 for none. Answers with
    // another identifier are ignored.
    int pendingChallenge = 0;
    bool pendingChallengeIsTrust = false;
    bool hasCredential = false;
    URLCredential credential;
    long authMethods = CURLAUTH_BASIC;
    bool useAnchors = false;
    core::string anchors;

    void Queue(Event&& event);
    void QueueFailure(const URLError& error);
    bool StartAttempt();
    void StopAttempt();
    void OnHeaderLine(const char* line, size_t length);
    void OnHeadersComplete();
    void EmitResponse();
    void OnData(const char* data, size_t length);
    void OnUploadProgress(curl_off_t uploaded, curl_off_t total);
    void OnCompleted(CURLcode result);
    void QueueChallenge(const URLProtectionSpace& space, bool trust);
    void ReadFile();
    void QueueAnswer(const ScriptedAnswer& answer);

    void NoteActivity() { lastActivity = std::chrono::steady_clock::now(); }
    // False once the transfer has been silent for its whole interval.
    bool StillLive(curl_off_t downloaded, curl_off_t uploaded)
    {
        // Any difference counts as movement, not just growth, so a counter that starts over for a
        // following request keeps the transfer alive as well.
        if (downloaded != lastSeenDownloaded || uploaded != lastSeenUploaded)
        {
            lastSeenDownloaded = downloaded;
            lastSeenUploaded = uploaded;
            NoteActivity();
            return true;
        }
        const std::chrono::duration<double> silent = std::chrono::steady_clock::now() - lastActivity;
        // With an interval of 60 and the last activity at second 100, a check at 159 passes and
        // one at 160 ends the transfer.
        if (silent.count() < idleInterval)
            return true;
        // Lets OnCompleted report a time-out, since libcurl itself only says that a callback
        // aborted.
        idleTimedOut = true;
        return false;
    }

    static size_t HeaderCallback(char* buffer, size_t size, size_t count, void* userData)
    {
        static_cast<Transfer*>(userData)->NoteActivity();
        static_cast<Transfer*>(userData)->replyStarted = true;
        static_cast<Transfer*>(userData)->OnHeaderLine(buffer, size * count);
        // libcurl takes any other count as a failed write and aborts the transfer.
        return size * count;
    }
    // Called before each sending of the request. libcurl sends it again on a new connection
    // when a kept-alive one closed before any byte of the reply; the server may have acted on
    // the first sending, so a request that is not idempotent fails instead, as the connection
    // lost.
    static int PrerequestCallback(void* userData, char*, char*, int, int)
    {
        Transfer* self = static_cast<Transfer*>(userData);
        // The request that follows a redirect passes even for a POST, because the reply's header
        // lines have set replyStarted. Only a second sending with no header line in between is
        // refused.
        if (self->requestSent && !self->replyStarted && !IsIdempotent(self->request.method))
        {
            self->resendRefused = true;
            return CURL_PREREQFUNC_ABORT;
        }
        self->requestSent = true;
        // Armed again for this sending, so that silence after a redirect is told apart from the
        // reply before it.
        self->replyStarted = false;
        return CURL_PREREQFUNC_OK;
    }
    static bool IsIdempotent(const core::string& method)
    {
        // The comparison is case-sensitive, and a method not listed, such as POST or PATCH, counts
        // as not repeatable.
        return method == "GET" || method == "HEAD" || method == "PUT" || method == "DELETE" || method == "OPTIONS" || method == "TRACE";
    }
    static size_t WriteCallback(char* buffer, size_t size, size_t count, void* userData)
    {
        static_cast<Transfer*>(userData)->NoteActivity();
        static_cast<Transfer*>(userData)->OnData(buffer, size * count);
        return size * count;
    }
    static int ProgressCallback(void* userData, curl_off_t, curl_off_t downloaded, curl_off_t uploadTotal, curl_off_t uploaded)
    {
        Transfer* self = static_cast<Transfer*>(userData);
        self->OnUploadProgress(uploaded, uploadTotal);
        // A non-zero result makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK.
        return self->StillLive(downloaded, uploaded) ? 0 : 1;
    }
};

// The one libcurl multi handle of the process, attached to the main run loop: its sockets are
// run-loop sources, its time-out a run-loop timer, and delivery of queued callbacks a task of
// its own turn.
class URLLoadingSession
{
public:
    static URLLoadingSession& Get()
    {
        // Held by pointer, so no destructor runs at exit while connections may still refer to it.
        // The session takes no lock: its state belongs to the thread that runs the main loop.
        static URLLoadingSession* session = DUROZ_NEW(URLLoadingSession, kMemCurl)();
        return *session;
    }

    URLLoadingSession()
    {
        // The allocation hooks have to be in place before the multi handle makes libcurl's first
        // allocations.
        EnsureCurlInitialized();
        m_Multi = curl_multi_init();
        curl_multi_setopt(m_Multi, CURLMOPT_SOCKETFUNCTION, SocketCallback);
        curl_multi_setopt(m_Multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(m_Multi, CURLMOPT_TIMERFUNCTION, TimerCallback);
        curl_multi_setopt(m_Multi, CURLMOPT_TIMERDATA, this);
    }

    CURLM* GetMulti() { return m_Multi; }

    // A buffer with room for a whole coalesced chunk; a delivered one keeps its old bytes, so a
    // reader that fills it need not clear it first.
    URLBytes TakeDataBuffer()
    {
        URLBytes buffer;
        if (!m_SpareBuffers.empty())
        {
            buffer = std::move(m_SpareBuffers.back());
            m_SpareBuffers.pop_back();
        }
        else
        {
            buffer.reserve(kMaximumCoalescedChunk);
        }
        return buffer;
    }

    void GiveBackDataBuffer(URLBytes&& buffer)
    {
        // Only buffers with exactly the standard capacity are kept, so each spare one has room for
        // a full chunk. The small vector of a scripted answer, or one that outgrew the limit, is
        // freed with its event.
        if (buffer.capacity() == kMaximumCoalescedChunk && m_SpareBuffers.size() < kMaximumSpareBuffers)
            m_SpareBuffers.push_back(std::move(buffer));
    }

    // The list does not own its transfers. Start and StartAttempt both register the same one, so a
    // second call must leave the list as it is.
    void Add(URLConnection::Transfer* transfer)
    {
        if (std::find(m_Transfers.begin(), m_Transfers.end(), transfer) == m_Transfers.end())
            m_Transfers.push_back(transfer);
    }

    // An absent transfer is fine: delivery of the last event, Cancel and the destructor can each
    // remove the same one.
    void Remove(URLConnection::Transfer* transfer)
    {
        m_Transfers.erase(std::remove(m_Transfers.begin(), m_Transfers.end(), transfer), m_Transfers.end());
    }

    // However many events arrive before the next turn, one zero-delay timer serves them all. The
    // id is non-zero while that timer is pending.
    void ScheduleDelivery()
    {
        if (m_DeliveryTimer == 0)
            m_DeliveryTimer = RunLoop::Main().AddTimer(0.0, DeliverCallback, this, kSessionModes);
    }

    // Idle means no delivery pending, no libcurl handle in use and no event waiting. A transfer
    // that waits for the answer to a challenge has neither handle nor events, so it does not keep
    // the session busy.
    bool IsIdle() const
    {
        if (m_DeliveryTimer != 0)
            return false;
        for (const URLConnection::Transfer* transfer : m_Transfers)
        {
            if (transfer->easy != nullptr || !transfer->events.empty())
                return false;
        }
        return true;
    }

    int GetActiveCount() const
    {
        int count = 0;
        for (const URLConnection::Transfer* transfer : m_Transfers)
        {
            if (transfer->easy != nullptr)
                count++;
        }
        return count;
    }

private:
    // libcurl calls this when the events it wants from a socket change. The last argument is what
    // curl_multi_assign stored for the socket, here the run-loop source's id packed into a
    // pointer; it is null for a socket not seen before.
    static int SocketCallback(CURL*, curl_socket_t socket, int what, void* userData, void* socketData)
    {
        URLLoadingSession* self = static_cast<URLLoadingSession*>(userData);
        const int sourceId = int(reinterpret_cast<intptr_t>(socketData));
        if (what == CURL_POLL_REMOVE)
        {
            // libcurl drops the stored id along with its entry for the socket, so a later socket
            // with the same number starts from null and gets a source of its own.
            if (sourceId != 0)
                RunLoop::Main().RemoveIOSource(sourceId);
            return 0;
        }
        int events = 0;
        if (what == CURL_POLL_IN || what == CURL_POLL_INOUT)
            events |= RunLoop::kReadable;
        if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT)
            events |= RunLoop::kWritable;
        if (sourceId != 0)
        {
            RunLoop::Main().SetIOSourceEvents(sourceId, events);
        }
        else
        {
            const int id = RunLoop::Main().AddIOSource(socket, events, SocketReady, self, kSessionModes);
            // Without this the next call for the socket would see a null id and add a second
            // source.
            curl_multi_assign(self->m_Multi, socket, reinterpret_cast<void*>(intptr_t(id)));
        }
        return 0;
    }

    static void SocketReady(int fd, int readyEvents, void* userData)
    {
        URLLoadingSession* self = static_cast<URLLoadingSession*>(userData);
        int mask = 0;
        if (readyEvents & RunLoop::kReadable)
            mask |= CURL_CSELECT_IN;
        if (readyEvents & RunLoop::kWritable)
            mask |= CURL_CSELECT_OUT;
        if (readyEvents & RunLoop::kFailed)
            mask |= CURL_CSELECT_ERR;
        int running = 0;
        // Header, data, progress, socket and timer callbacks all run inside this call. They must
        // not call delegates, which could cancel a connection and so remove its handle while
        // libcurl is using it.
        curl_multi_socket_action(self->m_Multi, fd, mask, &running);
        self->ProcessCompletions();
    }

    // libcurl has a single time-out for the whole multi handle: each call replaces the previous
    // one and -1 removes it. 1500 becomes a timer of 1.5 seconds. A time-out of 0 also goes
    // through the run loop, because driving the multi handle from in here would re-enter libcurl.
    static int TimerCallback(CURLM*, long timeoutMs, void* userData)
    {
        URLLoadingSession* self = static_cast<URLLoadingSession*>(userData);
        if (self->m_CurlTimer != 0)
            RunLoop::Main().CancelTimer(self->m_CurlTimer);
        self->m_CurlTimer = 0;
        if (timeoutMs >= 0)
            self->m_CurlTimer = RunLoop::Main().AddTimer(double(timeoutMs) / 1000.0, TimerFired, self, kSessionModes);
        return 0;
    }

    static void TimerFired(void* userData)
    {
        URLLoadingSession* self = static_cast<URLLoadingSession*>(userData);
        // Cleared before libcurl runs, since it may enter TimerCallback, which would otherwise
        // cancel a timer that has already fired.
        self->m_CurlTimer = 0;
        int running = 0;
        curl_multi_socket_action(self->m_Multi, CURL_SOCKET_TIMEOUT, 0, &running);
        self->ProcessCompletions();
    }

    // Runs after every step of the multi handle: first the finished attempts are turned into
    // events, then a delivery is scheduled if any transfer has events waiting.
    void ProcessCompletions()
    {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(m_Multi, &left))
        {
            if (message->msg != CURLMSG_DONE)
                continue;
            URLConnection::Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            // Copied out before OnCompleted, whose StopAttempt removes the handle from the multi
            // handle and thereby invalidates the message.
            const CURLcode result = message->data.result;
            if (transfer != nullptr)
                transfer->OnCompleted(result);
        }
        // All transfers are looked at, not just the finished ones, because the callbacks also
        // queue responses, data and upload progress in mid-transfer.
        for (URLConnection::Transfer* transfer : m_Transfers)
        {
            if (!transfer->events.empty())
                ScheduleDelivery();
        }
    }

    static void DeliverCallback(void* userData)
    {
        URLLoadingSession* self = static_cast<URLLoadingSession*>(userData);
        // Cleared first, so that events queued by delegates during this delivery can schedule
        // another turn.
        self->m_DeliveryTimer = 0;
        self->Deliver();
    }

    void Deliver()
    {
        // Delegates may start, cancel or release connections while they are called.
        std::vector<URLConnection*, stl_allocator<URLConnection*, kMemCurl>> ready;
        // The ready connections are gathered before any delegate runs, because a delegate that
        // starts or cancels a connection changes m_Transfers under the loop. Retaining them keeps
        // each one and its transfer alive until the end of this round, even if a delegate releases
        // it.
        for (URLConnection::Transfer* transfer : m_Transfers)
        {
            if (!transfer->events.empty())
            {
                transfer->owner->Retain();
                ready.push_back(transfer->owner);
            }
        }
        for (URLConnection* connection : ready)
        {
            URLConnection::Transfer* transfer = connection->m_Transfer;
            // Both conditions are read again after each callback: Cancel stops the delivery at
            // once, while an event the delegate itself caused, such as the failure after refusing
            // a challenge, still goes out in this round.
            while (!transfer->cancelled && !transfer->events.empty())
            {
                // Moved out and popped before the call, since Cancel inside the delegate clears
                // the queue and would destroy an event still held in it.
                Event event(std::move(transfer->events.front()));
                transfer->events.pop_front();
                URLConnectionDelegate* delegate = transfer->delegate;
                if (event.type == Event::kFailed || event.type == Event::kFinished)
                {
                    transfer->finished = true;
                    // Unregistered before the last callback, so the session no longer counts the
                    // transfer while the delegate hears of its end.
                    Remove(transfer);
                }
                // Without a delegate the events are still drained, and a terminal one still
                // unregisters the transfer.
                if (delegate == nullptr)
                    continue;
                switch (event.type)
                {
                    case Event::kResponse: delegate->ConnectionDidReceiveResponse(*connection, event.response); break;
                    case Event::kData:
                        delegate->ConnectionDidReceiveData(*connection, event.data.data(), event.data.size());
                        // The storage is reused from here on, so the pointer the delegate received
                        // is good only during its call.
                        GiveBackDataBuffer(std::move(event.data));
                        break;
                    case Event::kSentBodyData:
                        delegate->ConnectionDidSendBodyData(*connection, event.bytesWritten, event.totalBytesWritten,
                                                            event.totalBytesExpectedToWrite);
                        break;
                    case Event::kFailed: delegate->ConnectionDidFailWithError(*connection, event.error); break;
                    case Event::kFinished: delegate->ConnectionDidFinishLoading(*connection); break;
                    case Event::kChallenge: delegate->ConnectionDidReceiveAuthenticationChallenge(*connection, event.challenge); break;
                }
            }
        }
        // This may drop the last reference and delete the connection, so nothing may touch a
        // transfer of this round afterwards.
        for (URLConnection* connection : ready)
            connection->Release();
    }

    CURLM* m_Multi;
    std::vector<URLConnection::Transfer*, stl_allocator<URLConnection::Transfer*, kMemCurl>> m_Transfers;
    std::vector<URLBytes, stl_allocator<URLBytes, kMemCurl>> m_SpareBuffers;
    int m_CurlTimer = 0;
    int m_DeliveryTimer = 0;
};

void URLConnection::Transfer::Queue(Event&& event)
{
    events.push_back(std::move(event));
}

void URLConnection::Transfer::QueueFailure(const URLError& error)
{
    Event event(Event::kFailed);
    event.error = error;
    Queue(std::move(event));
}

// Builds a new libcurl handle from the request and the answers to challenges so far, then hands it
// to the session. No earlier attempt may still be running, because its handle would be
// overwritten. On false nothing has been queued: the caller queues the failure.
bool URLConnection::Transfer::StartAttempt()
{
    // Everything that describes a single attempt starts over. Credentials, anchors and the
    // challenge count stay, as they are what a repeated attempt builds on.
    receivedHeaders.Clear();
    requestSent = false;
    replyStarted = false;
    resendRefused = false;
    responseEmitted = false;
    challenged = false;
    lastUploaded = 0;
    lastSeenDownloaded = 0;
    lastSeenUploaded = 0;
    idleTimedOut = false;
    // The silence is counted from here, so the time a delegate took to answer a challenge does not
    // count.
    NoteActivity();
    errorBuffer[0] = '\0';

    easy = curl_easy_init();
    if (easy == nullptr)
        return false;
    // The way back from a libcurl message to the transfer, read in ProcessCompletions.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_URL, request.url.GetAbsoluteString().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // Narrower than the list above: a redirect to a file URL ends in an error instead of reading a
    // local file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaximumRedirects);
    // Keeps libcurl from using signals for its time-outs, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The platform's request time-out is an idle time-out, which the progress callback checks.
    // libcurl's own speed check (a byte a second, over a month) never fires first; it is set
    // for the timer it keeps, which calls the progress callback once a second while all is
    // silent.
    const double interval = request.timeoutInterval > 0.0 ? request.timeoutInterval : 60.0;
    // A zero or negative time-out in the request means 60 seconds. The same value bounds the
    // connection phase, in milliseconds: 2.5 becomes 2500.
    idleInterval = interval;
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(interval * 1000.0));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(kSpeedCheckSeconds, long(std::ceil(interval))));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, HeaderCallback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // The progress callback is off by default; without this line neither the idle time-out nor
    // upload progress would work.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, ProgressCallback);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, PrerequestCallback);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
    // The certificate chain and the host name are both checked, also when accepted anchors replace
    // the system's store below.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (useAnchors)
    {
        // The accepted anchors alone, in place of the system's store.
        curl_blob blob;
        blob.data = const_cast<char*>(anchors.data());
        blob.len = anchors.size();
        // libcurl takes its own copy, so the blob may point at the string's bytes for the length
        // of the call.
        blob.flags = CURL_BLOB_COPY;
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
        // Cleared because certificates from a default directory would otherwise be accepted next
        // to the anchors.
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }

    if (request.method == "POST")
    {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size has to be set before the body: the next call copies that many bytes, while
        // without a size it would stop at the first NUL.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        // An empty body passes "" because a vector without elements may give a null pointer, with
        // which libcurl would ask a read callback for the body.
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.empty() ? "" : reinterpret_cast<const char*>(request.body.data()));
    }
    else if (request.method == "HEAD")
    {
        // Tells libcurl to expect no body, even if the reply announces a length.
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    }
    else if (request.method != "GET")
    {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    if (headerList != nullptr)
        curl_slist_free_all(headerList);
    headerList = nullptr;
    // No "Expect: 100-continue" round trip before a body.
    headerList = curl_slist_append(headerList, "Expect:");
    for (const HTTPHeaderFields::Field& field : request.headers.GetFields())
    {
        // A line break would start a header, or a request, of the sender's choosing.
        if (field.first.empty() || HasLineBreak(field.first) || HasLineBreak(field.second) ||
            field.first.find(':') != core::string::npos)
        {
            ErrorString("Skipped a request header whose name or value holds a line break or colon: " + core::string(field.first));
            continue;
        }
        core::string line = field.first;
        // libcurl's notation for a header with an empty value is "Name;". The form "Name:" would
        // instead remove that header from the request, as is done with Expect above.
        line += field.second.empty() ? ";" : ": ";
        line += field.second;
        headerList = curl_slist_append(headerList, line.c_str());
    }
    // libcurl keeps the pointer and does not copy the list, so the list must outlive the handle;
    // StopAttempt frees them in that order.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
    if (connectTo != nullptr)
        curl_slist_free_all(connectTo);
    connectTo = nullptr;
    for (const core::string& mapping : HostMappingsForTesting())
        connectTo = curl_slist_append(connectTo, mapping.c_str());
    if (connectTo != nullptr)
        curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo);

    if (hasCredential)
    {
        curl_easy_setopt(easy, CURLOPT_USERNAME, credential.user.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, credential.password.c_str());
        // The scheme the server asked for in the last challenge, as OnHeadersComplete noted it.
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, authMethods);
    }

    URLLoadingSession& session = URLLoadingSession::Get();
    session.Add(this);
    // Sends nothing yet: libcurl asks for a time-out through TimerCallback, and the transfer
    // proceeds from the run loop.
    if (curl_multi_add_handle(session.GetMulti(), easy) != CURLM_OK)
    {
        curl_easy_cleanup(easy);
        easy = nullptr;
        return false;
    }
    return true;
}

// Can be called at any time outside libcurl's callbacks, also twice or with nothing running,
// because each pointer is cleared once released. The handle leaves the multi handle before it is
// destroyed, and the lists it refers to go last.
void URLConnection::Transfer::StopAttempt()
{
    if (easy != nullptr)
    {
        curl_multi_remove_handle(URLLoadingSession::Get().GetMulti(), easy);
        curl_easy_cleanup(easy);
        easy = nullptr;
    }
    if (headerList != nullptr)
    {
        curl_slist_free_all(headerList);
        headerList = nullptr;
    }
    if (connectTo != nullptr)
    {
        curl_slist_free_all(connectTo);
        connectTo = nullptr;
    }
}

// libcurl passes one complete header line per call, without a terminating NUL, so the length
// bounds every access. A status line starts a new reply, an empty line ends the header block, and
// the lines between are collected.
void URLConnection::Transfer::OnHeaderLine(const char* line, size_t length)
{
    const char* end = line + length;
    if (length >= 5 && strncmp(line, "HTTP/", 5) == 0)
    {
        // A new reply in the same transfer: after a redirect, or libcurl's own digest round.
        receivedHeaders.Clear();
        // With digest credentials libcurl answers the first 401 itself. That 401 has set the flag,
        // and the status line of the next reply takes it back, so the delegate is asked only if
        // the last reply is a 401 too.
        challenged = false;
        return;
    }
    const core::string trimmed = Trimmed(line, end);
    if (trimmed.empty())
    {
        OnHeadersComplete();
        return;
    }
    if ((line[0] == ' ' || line[0] == '\t') && receivedHeaders.Size() > 0)
    {
        // A folded line continues the previous value.
        HTTPHeaderFields::Field last = receivedHeaders.GetFields().back();
        // "X-A: one" followed by "  two" gives X-A the value "one two".
        receivedHeaders.Set(last.first, last.second + " " + trimmed);
        return;
    }
    const char* colon = static_cast<const char*>(memchr(line, ':', length));
    // A line without a colon names no header and is dropped.
    if (colon == nullptr)
        return;
    receivedHeaders.Append(Trimmed(line, colon), Trimmed(colon + 1, end));
}

// Decides what a complete header block means: an interim reply or a redirect is passed over, a 401
// that can be answered becomes a challenge, and anything else is the response the delegate sees.
void URLConnection::Transfer::OnHeadersComplete()
{
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // Interim replies such as 100 precede the real one. A status of 0 means that there is none,
    // and goes on.
    if (status < 200 && status != 0)
        return;
    // libcurl follows these itself; the reply that ends the chain is the response.
    const bool followed = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    // A redirect status without a Location leads nowhere, so it is delivered as a normal response.
    if (followed && receivedHeaders.Find("Location") != nullptr)
        return;
    if (status == 401)
    {
        const core::string* authenticate = receivedHeaders.Find("WWW-Authenticate");
        if (authenticate != nullptr)
        {
            const char* text = authenticate->c_str();
            // Only Basic and Digest, in any letter case, can be answered. A 401 that starts with
            // another scheme, such as Bearer, reaches the delegate as a response with its body.
            const char* method = nullptr;
            if (strncasecmp(text, "Basic", 5) == 0)
            {
                method = kURLAuthenticationMethodHTTPBasic;
                authMethods = CURLAUTH_BASIC;
            }
            else if (strncasecmp(text, "Digest", 6) == 0)
            {
                method = kURLAuthenticationMethodHTTPDigest;
                authMethods = CURLAUTH_DIGEST;
            }
            if (method != nullptr)
            {
                challenged = true;
                challengeSpace = URLProtectionSpace();
                challengeSpace.host = request.url.GetHost();
                // Without a port in the URL the scheme's default is reported: 443 for https,
                // otherwise 80.
                challengeSpace.port = request.url.HasPort() ? request.url.GetPort() : (request.url.GetScheme() == "https" ? 443 : 80);
                challengeSpace.protocol = request.url.GetScheme();
                challengeSpace.authenticationMethod = method;
                const char* realm = strcasestr(text, "realm=\"");
                if (realm != nullptr)
                {
                    // Skips the seven characters of realm=" so that Basic realm="Files" yields
                    // Files. Without a closing quote the rest of the header is taken.
                    realm += 7;
                    const char* close = strchr(realm, '"');
                    challengeSpace.realm = close != nullptr ? core::string(realm, close) : core::string(realm);
                }
                return;
            }
        }
    }
    EmitResponse();
}

// Reads from the libcurl handle, so it has to run before StopAttempt. It normally follows the
// header block; OnData and OnCompleted call it when no response has been queued by then, which
// keeps the response ahead of data and finish.
void URLConnection::Transfer::EmitResponse()
{
    responseEmitted = true;
    Event event(Event::kResponse);
    char* effective = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
    // After redirects this is the final address. If libcurl gives none, or one that does not
    // parse, the requested URL stands in.
    if (effective == nullptr || !URL::Parse(effective, event.response.url))
        event.response.url = request.url;
    event.response.isHTTP = event.response.url.IsHTTP();
    if (event.response.isHTTP)
    {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        event.response.statusCode = int(status);
        event.response.allHeaderFields = receivedHeaders;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // -1 tells the delegate that the length is not known.
    event.response.expectedContentLength = length >= 0 ? int64_t(length) : -1;
    Queue(std::move(event));
}

void URLConnection::Transfer::OnData(const char* data, size_t length)
{
    // A challenged reply's body is the server's error page, not the download.
    if (challenged || length == 0)
        return;
    if (!responseEmitted)
        EmitResponse();
    // Pieces join the last event only if that is a data event, which keeps the order relative to
    // upload progress. After 200,000 waiting bytes a piece of 62,144 still fits the limit of
    // 262,144; one byte more starts a new event.
    if (!events.empty() && events.back().type == Event::kData && events.back().data.size() + length <= kMaximumCoalescedChunk)
    {
        events.back().data.insert(events.back().data.end(), data, data + length);
        return;
    }
    Event event(Event::kData);
    // Room for the pieces that follow at once, so coalescing never copies the chunk again.
    if (length <= kMaximumCoalescedChunk)
    {
        event.data = URLLoadingSession::Get().TakeDataBuffer();
        // A recycled buffer still holds the bytes of its last use; clearing it keeps the capacity.
        event.data.clear();
    }
    event.data.insert(event.data.end(), data, data + length);
    Queue(std::move(event));
}

void URLConnection::Transfer::OnUploadProgress(curl_off_t uploaded, curl_off_t total)
{
    // The progress callback also runs when nothing has moved. With a total of 1000, reports of
    // 300, 300 and 700 queue two events: 300 written of 300 so far, then 400 of 700.
    if (total <= 0 || uploaded <= lastUploaded)
        return;
    Event event(Event::kSentBodyData);
    event.bytesWritten = uploaded - lastUploaded;
    event.totalBytesWritten = uploaded;
    event.totalBytesExpectedToWrite = total;
    lastUploaded = uploaded;
    Queue(std::move(event));
}

void URLConnection::Transfer::QueueChallenge(const URLProtectionSpace& space, bool trust)
{
    Event event(Event::kChallenge);
    event.challenge.protectionSpace = space;
    // The count is read before it is raised: the first challenge has 0 earlier ones and identifier
    // 1, the second has 1 and identifier 2. An identifier is thus never 0, the value that stands
    // for no challenge.
    event.challenge.previousFailureCount = challengeCount;
    event.challenge.identifier = ++challengeCount;
    if (trust)
        event.challenge.serverTrust.host = space.host;
    pendingChallenge = event.challenge.identifier;
    pendingChallengeIsTrust = trust;
    Queue(std::move(event));
}

// Ends the attempt and queues what follows from it: a challenge, a failure, or the finish.
void URLConnection::Transfer::OnCompleted(CURLcode result)
{
    // Looked at before the result, so a 401 whose error page broke off still leads to its
    // challenge.
    if (challenged)
    {
        StopAttempt();
        QueueChallenge(challengeSpace, false);
        return;
    }
    if (result != CURLE_OK)
    {
        StopAttempt();
        // Both an idle time-out and a refused repeat arrive as an abort by callback; the flags
        // tell which it was, and the error names the cause.
        if (result == CURLE_ABORTED_BY_CALLBACK && idleTimedOut)
            result = CURLE_OPERATION_TIMEDOUT;
        QueueFailure(ErrorForCurlResult(resendRefused ? CURLE_GOT_NOTHING : result));
        return;
    }
    // Covers a transfer that ended well without a response queued so far; the delegate then still
    // hears of a response before the finish.
    if (!responseEmitted)
        EmitResponse();
    StopAttempt();
    Queue(Event(Event::kFinished));
}

namespace
{
    // The local path of a file URL, percent-decoded; false for another host or a NUL byte.
    bool FilePathOfURL(const URL& url, core::string& path)
    {
        if (!url.GetHost().empty() && strcasecmp(url.GetHost().c_str(), "localhost") != 0)
            return false;
        const core::string& encoded = url.GetPath();
        int length = 0;
        char* decoded = curl_easy_unescape(nullptr, encoded.c_str(), int(encoded.size()), &length);
        if (decoded == nullptr)
            return false;
        path.assign(decoded, size_t(length));
        curl_free(decoded);
        // The system would end the path at a NUL, so "/a%00b" would open "/a"; it is refused
        // instead. "/a%20b" becomes "/a b".
        return !path.empty() && path.find('\0') == core::string::npos;
    }
}

// A file is read here straight into the data events, in place of libcurl, which reads into a
// buffer of its own first; the callbacks still come on later turns.
void URLConnection::Transfer::ReadFile()
{
    // Reads the whole file before returning, so all of its content waits in memory until delivery.
    // An empty file queues just the response and the finish.
    core::string path;
    if (!FilePathOfURL(request.url, path))
    {
        QueueFailure(MakeError(URLError::kUnsupportedURL, "unsupported URL"));
        return;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    // The check is made on the opened descriptor, so it concerns the very file that is read.
    // Directories and devices are refused.
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        if (fd >= 0)
            close(fd);
        QueueFailure(ErrorForCurlResult(CURLE_FILE_COULDNT_READ_FILE));
        return;
    }
    Event response(Event::kResponse);
    response.response.url = request.url;
    response.response.expectedContentLength = int64_t(info.st_size);
    Queue(std::move(response));
    for (;;)
    {
        Event data(Event::kData);
        data.data = URLLoadingSession::Get().TakeDataBuffer();
        // Gives read a full chunk to fill. With full reads, a file of 600,000 bytes becomes events
        // of 262,144, 262,144 and 75,712 bytes.
        data.data.resize(kMaximumCoalescedChunk);
        ssize_t got;
        do
            got = read(fd, data.data.data(), data.data.size());
        while (got < 0 && errno == EINTR);
        if (got < 0)
        {
            close(fd);
            // Nothing has been delivered yet, so dropping the queued response and data leaves the
            // delegate with the failure alone.
            events.clear();
            QueueFailure(ErrorForCurlResult(CURLE_READ_ERROR));
            return;
        }
        if (got == 0)
            break;
        data.data.resize(size_t(got));
        Queue(std::move(data));
    }
    close(fd);
    Queue(Event(Event::kFinished));
}

void URLConnection::Transfer::QueueAnswer(const ScriptedAnswer& answer)
{
    core::string address = request.url.GetAbsoluteString();
    const size_t query = address.find('?');
    if (query != core::string::npos)
        address.erase(query);
    AnsweredForTesting().push_back(request.method + " " + address + " (" + std::to_string(request.body.size()).c_str() + " bytes)");
    Event response(Event::kResponse);
    response.response.url = request.url;
    response.response.isHTTP = true;
    response.response.statusCode = answer.statusCode;
    response.response.expectedContentLength = int64_t(answer.body.size());
    Queue(std::move(response));
    if (!answer.body.empty())
    {
        Event data(Event::kData);
        data.data.assign(answer.body.begin(), answer.body.end());
        Queue(std::move(data));
    }
    Queue(Event(Event::kFinished));
}

void URLConnectionDelegate::ConnectionDidReceiveAuthenticationChallenge(URLConnection& connection,
                                                                        const URLAuthenticationChallenge& challenge)
{
    // A delegate that does not override this refuses each challenge, which ends the connection
    // with a cancelled-authentication failure.
    connection.CancelAuthenticationChallenge(challenge);
}

URLConnection::URLConnection()
    : m_Transfer(DUROZ_NEW(Transfer, kMemCurl)())
    , m_ReferenceCount(1)
{
    m_Transfer->owner = this;
}

// Cancel releases the libcurl handle and lists and takes the transfer off the session's list,
// which must not keep a pointer to it.
URLConnection::~URLConnection()
{
    Cancel();
    URLLoadingSession::Get().Remove(m_Transfer);
    DUROZ_DELETE(m_Transfer, kMemCurl);
}

// Chooses how the request is served: a scripted answer, an immediate failure, a server-trust
// question to the delegate, a file read or a libcurl attempt. The connection comes back with one
// reference, which the caller has to release.
URLConnection* URLConnection::Start(const URLRequest& request, URLConnectionDelegate* delegate)
{
    URLConnection* connection = DUROZ_NEW(URLConnection, kMemCurl)();
    Transfer* transfer = connection->m_Transfer;
    transfer->request = request;
    transfer->delegate = delegate;
    URLLoadingSession& session = URLLoadingSession::Get();
    session.Add(transfer);

    const URL& url = request.url;
    const bool supported = url.IsValid() && (url.IsHTTP() || url.GetScheme() == "file");
    // Scripted answers come before any network use and before the trust question, and apply to
    // http and https only.
    const ScriptedAnswer* answer = supported && url.IsHTTP() ? FindAnswer(url.GetAbsoluteString()) : nullptr;
    if (answer != nullptr)
    {
        transfer->QueueAnswer(*answer);
    }
    else if (!supported)
    {
        transfer->QueueFailure(MakeError(URLError::kUnsupportedURL, "unsupported URL"));
    }
    else if (url.GetScheme() == "https")
    {
        URLProtectionSpace space;
        space.host = url.GetHost();
        space.port = url.HasPort() ? url.GetPort() : 443;
        space.protocol = url.GetScheme();
        space.authenticationMethod = kURLAuthenticationMethodServerTrust;
        // This delegate method is called from inside Start, before the caller has the returned
        // pointer. If it agrees, nothing is sent until UseCredential answers the queued challenge.
        if (delegate != nullptr && delegate->ConnectionCanAuthenticateAgainstProtectionSpace(*connection, space))
            transfer->QueueChallenge(space, true);
        else if (!transfer->StartAttempt())
            transfer->QueueFailure(MakeError(URLError::kUnknown, "unknown error"));
    }
    else if (url.GetScheme() == "file")
    {
        transfer->ReadFile();
    }
    else if (!transfer->StartAttempt())
    {
        transfer->QueueFailure(MakeError(URLError::kUnknown, "unknown error"));
    }
    // Even a failure known by now is delivered on a later turn, so the caller holds the connection
    // before its first event.
    if (!transfer->events.empty())
        session.ScheduleDelivery();
    return connection;
}

// After this no delegate callback follows, not even a failure, and a pending challenge can no
// longer be answered. Calling it again does no harm, and the connection's memory stays until the
// last Release.
void URLConnection::Cancel()
{
    m_Transfer->cancelled = true;
    m_Transfer->delegate = nullptr;
    m_Transfer->events.clear();
    m_Transfer->pendingChallenge = 0;
    m_Transfer->StopAttempt();
    URLLoadingSession::Get().Remove(m_Transfer);
}

void URLConnection::UseCredential(const URLCredential& credential, const URLAuthenticationChallenge& challenge)
{
    Transfer* transfer = m_Transfer;
    // A late or repeated answer, or one to an earlier challenge, is ignored, so one challenge
    // cannot start two attempts.
    if (transfer->cancelled || challenge.identifier == 0 || challenge.identifier != transfer->pendingChallenge)
        return;
    transfer->pendingChallenge = 0;
    if (transfer->pendingChallengeIsTrust)
    {
        // Any other answer to a server-trust challenge leaves the check to the system's store.
        transfer->useAnchors = credential.kind == URLCredential::kServerTrust;
        // Anchors from an earlier answer are dropped when the new one does not bring any.
        transfer->anchors = transfer->useAnchors ? credential.trust.anchorCertificates : core::string();
    }
    else
    {
        if (credential.kind != URLCredential::kPassword)
        {
            CancelAuthenticationChallenge(challenge);
            return;
        }
        transfer->hasCredential = true;
        transfer->credential = credential;
    }
    // The whole request is sent anew on a fresh handle, with the answer applied.
    if (!transfer->StartAttempt())
    {
        transfer->QueueFailure(MakeError(URLError::kUnknown, "unknown error"));
        URLLoadingSession::Get().ScheduleDelivery();
    }
}

void URLConnection::CancelAuthenticationChallenge(const URLAuthenticationChallenge& challenge)
{
    Transfer* transfer = m_Transfer;
    if (transfer->cancelled || challenge.identifier == 0 || challenge.identifier != transfer->pendingChallenge)
        return;
    transfer->pendingChallenge = 0;
    // Deliver only visits registered transfers, so the failure would not be heard if this one were
    // missing from the list.
    URLLoadingSession::Get().Add(transfer);
    transfer->QueueFailure(MakeError(URLError::kUserCancelledAuthentication, "The user canceled authentication."));
    URLLoadingSession::Get().ScheduleDelivery();
}

const URLRequest& URLConnection::GetOriginalRequest() const
{
    // The request as given to Start, not changed by redirects. The reference is good for as long
    // as the connection lives.
    return m_Transfer->request;
}

void URLConnection::Retain()
{
    m_ReferenceCount.fetch_add(1);
}

void URLConnection::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last reference. The
    // object is gone after this line.
    if (m_ReferenceCount.fetch_sub(1) == 1)
        DUROZ_DELETE(this, kMemCurl);
}

// Turns the main loop, and so runs delegates, until no connection of the process has work left;
// false when the time runs out first. Idleness is checked before the clock, so an idle session
// gives true even for a limit of 0.
bool URLConnection::RunMainLoopUntilIdle(double maxSeconds)
{
    URLLoadingSession& session = URLLoadingSession::Get();
    RunLoop& loop = RunLoop::Main();
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;)
    {
        if (session.IsIdle())
            return true;
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The nanosecond difference may be negative: from 10.9 to 12.1 seconds it is 2 - 0.8 =
        // 1.2.
        const double elapsed = double(now.tv_sec - start.tv_sec) + double(now.tv_nsec - start.tv_nsec) * 1e-9;
        if (elapsed > maxSeconds)
            return false;
        // Each turn is asked to wait 0.05 seconds at most, so the limit is looked at regularly
        // even when nothing happens.
        loop.RunOnce(0.05);
    }
}

int URLConnection::GetActiveConnectionCountForTesting()
{
    return URLLoadingSession::Get().GetActiveCount();
}

void URLConnection::MapHostToLoopbackForTesting(const char* host, int port, int toPort)
{
    core::string mapping = host;
    mapping += ":" + std::to_string(port) + ":127.0.0.1:" + std::to_string(toPort);
    HostMappingsForTesting().push_back(mapping);
}

void URLConnection::ClearHostMappingsForTesting()
{
    HostMappingsForTesting().clear();
}

void URLConnection::AnswerForTesting(const core::string& urlPrefix, int statusCode, const core::string& body)
{
    // Scripting a prefix again replaces its answer, so each prefix occurs once.
    for (ScriptedAnswer& answer : AnswersForTesting())
    {
        if (answer.prefix == urlPrefix)
        {
            answer.statusCode = statusCode;
            answer.body = body;
            return;
        }
    }
    ScriptedAnswer answer;
    answer.prefix = urlPrefix;
    answer.statusCode = statusCode;
    answer.body = body;
    AnswersForTesting().push_back(answer);
}

const std::vector<core::string>& URLConnection::GetAnsweredForTesting()
{
    // A reference to the live list: it grows with further answers and is emptied by
    // ClearAnswersForTesting.
    return AnsweredForTesting();
}

void URLConnection::ClearAnswersForTesting()
{
    AnswersForTesting().clear();
    AnsweredForTesting().clear();
}
