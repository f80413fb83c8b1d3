/*
 * Wraps a process-private POSIX semaphore and turns failed calls into log entries. m_Valid
 * remembers whether creation worked, and the other methods consult it before they touch the
 * semaphore.
 */
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include <cerrno>

namespace
{
    void ReportSemaphoreFailure(const char* verb, int error)
    {
        core::string message;
        FormatString(message, "Failed to %s a semaphore (errno:%d)\n", verb, error);
        ErrorString(message);
    }
}

Semaphore::Semaphore()
{
    m_Valid = sem_init(&m_Semaphore, 0, 0) == 0;
    if (!m_Valid)
        ReportSemaphoreFailure("open", errno);
}

Semaphore::~Semaphore()
{
    if (m_Valid && sem_destroy(&m_Semaphore) != 0)
        ReportSemaphoreFailure("close", errno);
}

bool Semaphore::Signal()
{
    if (!m_Valid || sem_post(&m_Semaphore) != 0)
    {
        // sem_post was not called on an invalid semaphore, so errno would be stale and EINVAL is
        // reported instead.
        ReportSemaphoreFailure("post to", m_Valid ? errno : EINVAL);
        return false;
    }
    return true;
}

bool Semaphore::WaitForSignal()
{
    if (!m_Valid)
    {
        ReportSemaphoreFailure("wait on", EINVAL);
        return false;
    }
    while (sem_wait(&m_Semaphore) != 0)
    {
        // A signal handler can interrupt the wait before a post was taken; other errors end it.
        if (errno != EINTR)
        {
            ReportSemaphoreFailure("wait on", errno);
            return false;
        }
    }
    return true;
}
