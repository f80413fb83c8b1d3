/*
 * Delivers pushed accelerometer samples to a handler on a worker thread, and keeps the latest
 * gyroscope and device-motion values for polling. A sample goes from PushAccelerometerSample
 * through Post into the queue, and Run calls the handler. The queue's mutex guards the pending
 * operations and both flags; the manager's own state and the availability flags have no lock.
 */
#include "Platform/Motion/MotionManager.h"

namespace
{
    bool gAccelerometerAvailable = true;
    bool gGyroAvailable = true;
    bool gDeviceMotionAvailable = true;
    MotionManager* gCurrent = nullptr;
}

// The worker starts inside the initializer list and uses the mutex, conditions and deque at once,
// so m_Worker has to stay the last member declared.
OperationQueue::OperationQueue()
    : m_Running(false)
    , m_Stopping(false)
    , m_Worker(&OperationQueue::Run, this)
{
}

OperationQueue::~OperationQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Set under the lock, so the worker cannot check its condition, miss the flag and then
        // sleep through the wake-up.
        m_Stopping = true;
    }
    m_Wake.notify_all();
    m_Worker.join();
}

// Copies the sample, so the caller's may go out of scope at once. A null sample is passed on to
// the handler as null; a null handler posts nothing.
void OperationQueue::Post(AccelerometerUpdateHandler handler, const AccelerometerSample* sample)
{
    if (handler == nullptr)
        return;
    Operation operation = { handler, AccelerometerSample(), sample != nullptr };
    if (sample != nullptr)
        operation.sample = *sample;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Operations.push_back(operation);
    }
    m_Wake.notify_one();
}

// An empty deque is not enough, as the last call may still be running. Never call this from a
// handler: m_Running is true there, so the wait would not end.
void OperationQueue::WaitUntilIdle()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Idle.wait(lock, [this] { return m_Operations.empty() && !m_Running; });
}

void OperationQueue::Run()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Stopping || !m_Operations.empty(); });
        // Checked instead of m_Stopping, so that calls queued before the stop still run.
        if (m_Operations.empty())
            break; // stopping, nothing left
        const Operation operation = m_Operations.front();
        m_Operations.pop_front();
        m_Running = true;
        // The handler runs unlocked, so it may post further calls and other threads are not held
        // up meanwhile.
        lock.unlock();
        operation.handler(operation.hasSample ? &operation.sample : nullptr);
        lock.lock();
        m_Running = false;
        if (m_Operations.empty())
            m_Idle.notify_all();
    }
    m_Idle.notify_all();
}

MotionManager::MotionManager()
    : m_Queue(nullptr)
    , m_AccelerometerHandler(nullptr)
    , m_AccelerometerInterval(0.0)
    , m_GyroActive(false)
    , m_DeviceMotionActive(false)
    , m_GyroInterval(0.0)
    , m_DeviceMotionInterval(0.0)
    , m_HasGyroData(false)
    , m_GyroData()
    , m_HasDeviceMotion(false)
    , m_DeviceMotion()
{
    gCurrent = this;
}

MotionManager::~MotionManager()
{
    // A newer manager may have taken the place, and its pointer must survive this one's end.
    if (gCurrent == this)
        gCurrent = nullptr;
}

bool MotionManager::IsAccelerometerAvailable() const
{
    return gAccelerometerAvailable;
}

bool MotionManager::IsGyroAvailable() const
{
    return gGyroAvailable;
}

bool MotionManager::IsDeviceMotionAvailable() const
{
    return gDeviceMotionAvailable;
}

// The queue is borrowed and must outlive the updates. When the sensor is unavailable or the queue
// null, the call changes nothing, so earlier updates carry on.
void MotionManager::StartAccelerometerUpdates(OperationQueue* queue, double interval, AccelerometerUpdateHandler handler)
{
    if (!IsAccelerometerAvailable() || queue == nullptr)
        return;
    m_Queue = queue;
    m_AccelerometerInterval = interval;
    m_AccelerometerHandler = handler;
}

void MotionManager::StopAccelerometerUpdates()
{
    m_Queue = nullptr;
    m_AccelerometerHandler = nullptr;
}

// Points into the manager: a later SetGyroData changes the value behind it. Data set while updates
// are off is kept and shows once they start.
const MotionVector* MotionManager::GetGyroData() const
{
    return m_GyroActive && m_HasGyroData ? &m_GyroData : nullptr;
}

const DeviceMotionData* MotionManager::GetDeviceMotion() const
{
    return m_DeviceMotionActive && m_HasDeviceMotion ? &m_DeviceMotion : nullptr;
}

// Read when updates start; gyroscope or device-motion updates already running are not stopped.
void MotionManager::SetAvailability(bool accelerometer, bool gyroscope, bool deviceMotion)
{
    gAccelerometerAvailable = accelerometer;
    gGyroAvailable = gyroscope;
    gDeviceMotionAvailable = deviceMotion;
}

MotionManager* MotionManager::Current()
{
    return gCurrent;
}

bool MotionManager::PushAccelerometerSample(double x, double y, double z, double timestamp)
{
    if (m_Queue == nullptr || m_AccelerometerHandler == nullptr)
        return false;
    const AccelerometerSample sample = { x, y, z, timestamp };
    m_Queue->Post(m_AccelerometerHandler, &sample);
    return true;
}

void MotionManager::SetGyroData(const MotionVector& rotationRate)
{
    m_GyroData = rotationRate;
    m_HasGyroData = true;
}

void MotionManager::SetDeviceMotion(const DeviceMotionData& motion)
{
    m_DeviceMotion = motion;
    m_HasDeviceMotion = true;
}

// Call it before StopAccelerometerUpdates, which forgets the queue; after that it returns at once.
void MotionManager::WaitForAccelerometerHandler()
{
    if (m_Queue != nullptr)
        m_Queue->WaitUntilIdle();
}
