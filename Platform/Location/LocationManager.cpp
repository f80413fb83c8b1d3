#include "Platform/Location/LocationManager.h"
#include "Platform/Application/RunLoop.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    bool gServicesEnabled = true;
    bool gHeadingAvailable = true;
    LocationManager* gCurrent = nullptr;
}

struct LocationManager::Delivery
{
    LocationManager* manager;
    Kind kind;
    LocationFix fix;
    HeadingFix heading;
    int errorCode;
};

LocationManager::LocationManager()
    : desiredAccuracy(kLocationAccuracyKilometer)
    , distanceFilter(-1.0)
    , m_Delegate(nullptr)
    , m_UpdatingLocation(false)
    , m_UpdatingHeading(false)
    , m_HasLocation(false)
    , m_LastLocation()
{
    gCurrent = this;
}

LocationManager::~LocationManager()
{
    if (gCurrent == this)
        gCurrent = nullptr;
}

bool LocationManager::LocationServicesEnabled()
{
    return gServicesEnabled;
}

bool LocationManager::HeadingAvailable()
{
    return gHeadingAvailable;
}

void LocationManager::SetServicesEnabled(bool enabled)
{
    gServicesEnabled = enabled;
}

void LocationManager::SetHeadingAvailable(bool available)
{
    gHeadingAvailable = available;
}

LocationManager* LocationManager::Current()
{
    return gCurrent;
}

bool LocationManager::DeliverLocation(const LocationFix& fix)
{
    if (!m_UpdatingLocation)
        return false;
    Schedule(kLocation, &fix, nullptr, 0);
    return true;
}

bool LocationManager::DeliverHeading(const HeadingFix& heading)
{
    if (!m_UpdatingHeading)
        return false;
    Schedule(kHeading, nullptr, &heading, 0);
    return true;
}

void LocationManager::DeliverFailure(int errorCode)
{
    Schedule(kFailure, nullptr, nullptr, errorCode);
}

void LocationManager::Schedule(Kind kind, const LocationFix* fix, const HeadingFix* heading, int errorCode)
{
    Delivery* delivery = DUROZ_NEW(Delivery, kMemInput)();
    delivery->manager = this;
    delivery->kind = kind;
    delivery->fix = fix != nullptr ? *fix : LocationFix();
    delivery->heading = heading != nullptr ? *heading : HeadingFix();
    delivery->errorCode = errorCode;
    RunLoop::Main().AddTimer(0.0, &LocationManager::Deliver, delivery);
}

void LocationManager::Deliver(void* userData)
{
    Delivery* delivery = static_cast<Delivery*>(userData);
    LocationManager* manager = delivery->manager;
    // The manager is kept for the process; a delivery for one that went away is dropped.
    if (manager == gCurrent && manager->m_Delegate != nullptr)
    {
        switch (delivery->kind)
        {
            case kLocation:
            {
                const LocationFix old = manager->m_LastLocation;
                const bool hadOld = manager->m_HasLocation;
                manager->m_LastLocation = delivery->fix;
                manager->m_HasLocation = true;
                manager->m_Delegate->DidUpdateToLocation(*manager, &delivery->fix, hadOld ? &old : nullptr);
                break;
            }
            case kHeading:
                manager->m_Delegate->DidUpdateHeading(*manager, delivery->heading);
                break;
            case kFailure:
                manager->m_Delegate->DidFailWithError(*manager, delivery->errorCode);
                break;
        }
    }
    DUROZ_DELETE(delivery, kMemInput);
}
