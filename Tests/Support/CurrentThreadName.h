// Test helper: the name the system gives the calling thread, to tell on which of the engine's
// threads something ran.
#pragma once

#include <pthread.h>
#include <string>

inline std::string CurrentThreadName()
{
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}
