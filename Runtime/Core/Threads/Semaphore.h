// Counting semaphore (starts at 0). Failures are logged as
// "Failed to <verb> a semaphore (errno:<n>)" and processing goes on.
#pragma once

#include <semaphore.h>

class Semaphore
{
public:
    Semaphore();
    ~Semaphore();

    bool Signal();
    // Blocks until signalled; an interrupted wait is resumed.
    bool WaitForSignal();

private:
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;
    sem_t m_Semaphore;
    bool m_Valid;
};
