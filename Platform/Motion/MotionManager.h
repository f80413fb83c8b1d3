// The platform's motion services as a deterministic layer of our own: a motion manager with
// accelerometer, gyroscope and device-motion updates, and an operation queue whose worker
// thread runs the accelerometer handler. Tests push samples and wait for the queue.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include "Runtime/Core/Memory/STLAllocator.h"

struct AccelerometerSample
{
    double x, y, z;
    double timestamp; // seconds since start-up
};

// Null when the platform has no data for the update.
using AccelerometerUpdateHandler = void (*)(const AccelerometerSample* sample);

// One worker thread running the handler calls posted to it, in order.
class OperationQueue
{
public:
    OperationQueue();
    // Runs what is queued, then joins the worker.
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void Post(AccelerometerUpdateHandler handler, const AccelerometerSample* sample);
    // Returns once every posted call has run.
    void WaitUntilIdle();

private:
    struct Operation
    {
        AccelerometerUpdateHandler handler;
        AccelerometerSample sample;
        bool hasSample;
    };
    void Run();

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<Operation, stl_allocator<Operation, kMemInput>> m_Operations;
    bool m_Running;
    bool m_Stopping;
    std::thread m_Worker;
};

struct MotionVector
{
    double x, y, z;
};

struct MotionAttitude
{
    double x, y, z, w;
};

struct DeviceMotionData
{
    bool hasAttitude;
    MotionAttitude attitude;
    MotionVector rotationRate;
    MotionVector userAcceleration;
    MotionVector gravity;
};

class MotionManager
{
public:
    MotionManager();
    ~MotionManager();
    MotionManager(const MotionManager&) = delete;
    MotionManager& operator=(const MotionManager&) = delete;

    bool IsAccelerometerAvailable() const;
    bool IsGyroAvailable() const;
    bool IsDeviceMotionAvailable() const;

    void StartAccelerometerUpdates(OperationQueue* queue, double interval, AccelerometerUpdateHandler handler);
    void StopAccelerometerUpdates();
    bool IsAccelerometerActive() const { return m_AccelerometerHandler != nullptr; }
    double GetAccelerometerUpdateInterval() const { return m_AccelerometerInterval; }

    void StartGyroUpdates() { m_GyroActive = IsGyroAvailable(); }
    void StopGyroUpdates() { m_GyroActive = false; }
    bool IsGyroActive() const { return m_GyroActive; }
    void SetGyroUpdateInterval(double seconds) { m_GyroInterval = seconds; }
    double GetGyroUpdateInterval() const { return m_GyroInterval; }

    void StartDeviceMotionUpdates() { m_DeviceMotionActive = IsDeviceMotionAvailable(); }
    void StopDeviceMotionUpdates() { m_DeviceMotionActive = false; }
    bool IsDeviceMotionActive() const { return m_DeviceMotionActive; }
    void SetDeviceMotionUpdateInterval(double seconds) { m_DeviceMotionInterval = seconds; }
    double GetDeviceMotionUpdateInterval() const { return m_DeviceMotionInterval; }

    // The latest data while the updates run; null otherwise or before the first sample.
    const MotionVector* GetGyroData() const;
    const DeviceMotionData* GetDeviceMotion() const;

    // Test control. Which sensors the device has (all three by default).
    static void SetAvailability(bool accelerometer, bool gyroscope, bool deviceMotion);
    // The manager that exists, or null.
    static MotionManager* Current();
    // Posts the handler with the sample on the updates' queue; false while updates are off.
    bool PushAccelerometerSample(double x, double y, double z, double timestamp);
    // Returns once the handler has run for every pushed sample.
    void WaitForAccelerometerHandler();
    void SetGyroData(const MotionVector& rotationRate);
    void SetDeviceMotion(const DeviceMotionData& motion);

private:
    OperationQueue* m_Queue;
    AccelerometerUpdateHandler m_AccelerometerHandler;
    double m_AccelerometerInterval;
    bool m_GyroActive;
    bool m_DeviceMotionActive;
    double m_GyroInterval;
    double m_DeviceMotionInterval;
    bool m_HasGyroData;
    MotionVector m_GyroData;
    bool m_HasDeviceMotion;
    DeviceMotionData m_DeviceMotion;
};
