/*
 * Keeps one process-wide list of cameras and one of living capture sessions, and passes frames
 * handed in by a caller to the delegates of the sessions running on that camera. A session
 * registers itself when constructed and needs an input and a delegate before StartRunning has an
 * effect. Each frame travels to each session as a heap-allocated Delivery with its own pixel copy,
 * through the session's queue or, without one, on the calling thread. One non-recursive mutex
 * guards the shared state, so delegates are called and queues are waited for outside it.
 */
#include "Platform/Capture/CaptureSession.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include "Platform/Foundation/BlockOperationQueue.h"

namespace
{
    struct CaptureState
    {
        std::mutex mutex;
        std::vector<CaptureDeviceDescription, stl_allocator<CaptureDeviceDescription, kMemWebCam>> devices;
        // Not owned: the constructor adds a session and the destructor takes it out.
        std::vector<CaptureSession*, stl_allocator<CaptureSession*, kMemWebCam>> sessions;
        bool available = true;
        // One bit per preset: with 5 presets this is 32 - 1 = 31, binary 11111, so presets 0 to 4
        // are allowed.
        unsigned allowedPresets = (1u << kCapturePresetCount) - 1;
        CaptureSession* last = nullptr;
    };

    // The state is built on the first call, and the language makes that initialization
    // thread-safe.
    CaptureState& Capture()
    {
        static CaptureState state;
        return state;
    }
}

namespace CaptureDevices
{
    bool IsCaptureAvailable()
    {
        std::lock_guard<std::mutex> lock(Capture().mutex);
        return Capture().available;
    }

    size_t GetDeviceCount()
    {
        std::lock_guard<std::mutex> lock(Capture().mutex);
        // The list itself is kept while capture is unavailable, so the devices reappear when it is
        // switched back on.
        return Capture().available ? Capture().devices.size() : 0;
    }

    bool GetDevice(size_t index, CaptureDeviceDescription& description)
    {
        std::lock_guard<std::mutex> lock(Capture().mutex);
        if (!Capture().available || index >= Capture().devices.size())
            return false;
        description = Capture().devices[index];
        return true;
    }

    bool LockForConfiguration(size_t index)
    {
        // Takes no lock here, because GetDeviceCount locks the same mutex. Nothing stays held
        // after the return, which is why UnlockForConfiguration has nothing to do.
        return index < GetDeviceCount();
    }

    void SetActiveFrameDurations(size_t index, float minimum, float maximum, bool setMaximum)
    {
        std::lock_guard<std::mutex> lock(Capture().mutex);
        if (index >= Capture().devices.size())
            return;
        Capture().devices[index].activeMinFrameDuration = minimum;
        // Without setMaximum the earlier maximum stays in place.
        if (setMaximum)
            Capture().devices[index].activeMaxFrameDuration = maximum;
    }

    void UnlockForConfiguration(size_t) {}

    bool IsVideoTextureCacheAvailable()
    {
        return false;
    }

    void SetDevicesForTesting(const std::vector<CaptureDeviceDescription>& devices)
    {
        std::lock_guard<std::mutex> lock(Capture().mutex);
        // Copied by range, since the two vectors have different allocator types and cannot be
        // assigned directly.
        Capture().devices.assign(devices.begin(), devices.end());
    }

    void SetCaptureAvailableForTesting(bool available)
    {
        std::lock_guard<std::mutex> lock(Capture().mutex);
        Capture().available = available;
    }

    // Leaves the sessions and the last one alone: living sessions stay registered until their
    // destructors run.
    void ResetForTesting()
    {
        std::lock_guard<std::mutex> lock(Capture().mutex);
        Capture().devices.clear();
        Capture().available = true;
        Capture().allowedPresets = (1u << kCapturePresetCount) - 1;
    }
}

// One frame on its way to one delegate. It owns the pixels but not the delegate, which must live
// until the delivery has run.
struct CaptureSession::Delivery
{
    CaptureSampleDelegate* delegate;
    int width;
    int height;
    uint8_t* pixels;
};

CaptureSession::CaptureSession()
    : m_DeviceIndex(-1)
    , m_Delegate(nullptr)
    , m_Queue(nullptr)
    , m_DiscardsLateFrames(false)
    , m_PixelFormat(0)
    , m_MinFrameDuration(0.0f)
    , m_Preset(kCapturePresetLow)
    , m_Running(false)
{
    std::lock_guard<std::mutex> lock(Capture().mutex);
    Capture().sessions.push_back(this);
    Capture().last = this;
}

CaptureSession::~CaptureSession()
{
    {
        // Once the session is off the list, no new frame can reach its queue. The block ends
        // before the queue is deleted, because a delegate still at work there may call IsRunning
        // or StopRunning, which need this mutex.
        std::lock_guard<std::mutex> lock(Capture().mutex);
        m_Running = false;
        auto& sessions = Capture().sessions;
        sessions.erase(std::remove(sessions.begin(), sessions.end(), this), sessions.end());
        if (Capture().last == this)
            Capture().last = nullptr;
    }
    if (m_Queue != nullptr)
        DUROZ_DELETE(m_Queue, kMemWebCam);
}

bool CaptureSession::AddInput(int deviceIndex)
{
    // The negative test comes before the cast, which would turn -1 into a huge index. A refused
    // index leaves the earlier input in place.
    if (deviceIndex < 0 || (size_t)deviceIndex >= CaptureDevices::GetDeviceCount())
        return false;
    m_DeviceIndex = deviceIndex;
    return true;
}

void CaptureSession::SetDelegate(CaptureSampleDelegate* delegate, bool onMainQueue)
{
    m_Delegate = delegate;
    // The queue is made once and reused by later calls.
    if (!onMainQueue && m_Queue == nullptr)
        m_Queue = DUROZ_NEW(BlockOperationQueue, kMemWebCam)("cameraQueue");
}

void CaptureSession::SetMinFrameDuration(int numerator, int timescale)
{
    // 1 and 30 give about 0.033 seconds; the casts keep this from being an integer division, which
    // would give 0. A timescale of zero or less gives 0.
    m_MinFrameDuration = timescale > 0 ? (float)numerator / (float)timescale : 0.0f;
}

bool CaptureSession::CanSetSessionPreset(int preset) const
{
    std::lock_guard<std::mutex> lock(Capture().mutex);
    // The range is tested before the shift, which is undefined for a negative or too large count.
    // With a mask of 5 (binary 101), preset 2 passes since 5 & 4 is nonzero, and preset 1 fails
    // since 5 & 2 is 0.
    return preset >= 0 && preset < kCapturePresetCount && (Capture().allowedPresets & (1u << preset)) != 0;
}

void CaptureSession::StartRunning()
{
    std::lock_guard<std::mutex> lock(Capture().mutex);
    // Without an input or a delegate the session stays stopped and no error is given; IsRunning
    // shows the outcome.
    m_Running = m_DeviceIndex >= 0 && m_Delegate != nullptr;
}

void CaptureSession::StopRunning()
{
    std::lock_guard<std::mutex> lock(Capture().mutex);
    m_Running = false;
}

bool CaptureSession::IsRunning() const
{
    std::lock_guard<std::mutex> lock(Capture().mutex);
    return m_Running;
}

void CaptureSession::RemoveInputAndOutput()
{
    // The order matters: stopping first keeps new frames off the queue, and waiting then lets
    // queued ones reach the delegate before it is cleared. The wait is done without the mutex,
    // since a delegate may need it to finish.
    StopRunning();
    if (m_Queue != nullptr)
        m_Queue->WaitUntilAllOperationsAreFinished();
    std::lock_guard<std::mutex> lock(Capture().mutex);
    m_DeviceIndex = -1;
    m_Delegate = nullptr;
}

void CaptureSession::Deliver(void* data)
{
    Delivery* delivery = static_cast<Delivery*>(data);
    // Rows are tightly packed: a width of 640 gives 2560 bytes. The pixels are freed right after
    // the delegate returns, so a delegate that needs them longer must copy them.
    CaptureFrame frame = { delivery->pixels, delivery->width, delivery->height, delivery->width * 4 };
    delivery->delegate->CaptureOutput(frame);
    DUROZ_FREE(kMemWebCam, delivery->pixels);
    DUROZ_DELETE(delivery, kMemWebCam);
}

bool CaptureSession::DeliverFrameForTesting(int deviceIndex, int width, int height, const uint8_t* bgra)
{
    if (width <= 0 || height <= 0 || bgra == nullptr)
        return false;
    std::vector<Delivery*, stl_allocator<Delivery*, kMemWebCam>> direct;
    bool delivered = false;
    {
        std::lock_guard<std::mutex> lock(Capture().mutex);
        for (CaptureSession* session : Capture().sessions)
        {
            if (!session->m_Running || session->m_DeviceIndex != deviceIndex || session->m_Delegate == nullptr)
                continue;
            // Widened before multiplying, so the product is not formed in int; 640 by 480 needs
            // 1228800 bytes.
            const size_t bytes = (size_t)width * (size_t)height * 4;
            Delivery* delivery = DUROZ_NEW(Delivery, kMemWebCam)();
            delivery->delegate = session->m_Delegate;
            delivery->width = width;
            delivery->height = height;
            // Each session gets its own copy, because Deliver frees it and the caller may reuse
            // its buffer at once.
            delivery->pixels = static_cast<uint8_t*>(DUROZ_MALLOC(kMemWebCam, bytes));
            std::memcpy(delivery->pixels, bgra, bytes);
            // Queued under the mutex, so the session cannot unregister and delete its queue in
            // between.
            if (session->m_Queue != nullptr)
                session->m_Queue->AddOperation(&CaptureSession::Deliver, delivery);
            else
                direct.push_back(delivery);
            delivered = true;
        }
    }
    // Run after the mutex is released, so that a delegate can call back into its session without a
    // deadlock.
    for (Delivery* delivery : direct)
        Deliver(delivery);
    // True means at least one session was given the frame; a queued one may not have reached its
    // delegate yet.
    return delivered;
}

void CaptureSession::WaitForDeliveriesForTesting()
{
    std::vector<BlockOperationQueue*, stl_allocator<BlockOperationQueue*, kMemWebCam>> queues;
    {
        std::lock_guard<std::mutex> lock(Capture().mutex);
        for (CaptureSession* session : Capture().sessions)
        {
            if (session->m_Queue != nullptr)
                queues.push_back(session->m_Queue);
        }
    }
    // Waited for after unlocking, as queued delegates may take the mutex themselves.
    for (BlockOperationQueue* queue : queues)
        queue->WaitUntilAllOperationsAreFinished();
}

void CaptureSession::SetAllowedPresetsForTesting(unsigned mask)
{
    std::lock_guard<std::mutex> lock(Capture().mutex);
    // Bits from kCapturePresetCount upwards have no effect, as CanSetSessionPreset refuses those
    // presets first.
    Capture().allowedPresets = mask;
}

CaptureSession* CaptureSession::GetLastSessionForTesting()
{
    std::lock_guard<std::mutex> lock(Capture().mutex);
    // Null once the newest session is destroyed, even if older ones still live.
    return Capture().last;
}
