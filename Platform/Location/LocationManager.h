// The platform's location and heading services as a deterministic layer of our own. A test
// delivers fixes, headings and failures; the delegate hears of them on the main run loop, as
// the platform calls it there.
#pragma once

struct LocationFix
{
    double timestamp; // seconds since 1970
    double latitude;
    double longitude;
    double altitude;
    double horizontalAccuracy;
    double verticalAccuracy;
};

struct HeadingFix
{
    double magneticHeading;
    double trueHeading;
    double x, y, z;
    double timestamp; // seconds since 1970
};

// The platform's "kilometer" accuracy, in metres.
const double kLocationAccuracyKilometer = 1000.0;

class LocationManager;

class LocationManagerDelegate
{
public:
    virtual ~LocationManagerDelegate() {}
    // newLocation may be null.
    virtual void DidUpdateToLocation(LocationManager& manager, const LocationFix* newLocation, const LocationFix* oldLocation) = 0;
    virtual void DidUpdateHeading(LocationManager& manager, const HeadingFix& heading) = 0;
    virtual bool ShouldDisplayHeadingCalibration(LocationManager& manager) = 0;
    virtual void DidFailWithError(LocationManager& manager, int errorCode) = 0;
};

class LocationManager
{
public:
    LocationManager();
    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    static bool LocationServicesEnabled();
    static bool HeadingAvailable();

    void SetDelegate(LocationManagerDelegate* delegate) { m_Delegate = delegate; }
    double desiredAccuracy;
    double distanceFilter;

    void StartUpdatingLocation() { m_UpdatingLocation = true; }
    void StopUpdatingLocation() { m_UpdatingLocation = false; }
    bool IsUpdatingLocation() const { return m_UpdatingLocation; }
    void StartUpdatingHeading() { m_UpdatingHeading = true; }
    void StopUpdatingHeading() { m_UpdatingHeading = false; }
    bool IsUpdatingHeading() const { return m_UpdatingHeading; }

    // Test control.
    static void SetServicesEnabled(bool enabled);
    static void SetHeadingAvailable(bool available);
    // The manager that exists, or null.
    static LocationManager* Current();
    // Each schedules one delegate call on the main run loop; a fix or heading only while its
    // updates run (false otherwise), a failure always.
    bool DeliverLocation(const LocationFix& fix);
    bool DeliverHeading(const HeadingFix& heading);
    void DeliverFailure(int errorCode);

private:
    enum Kind
    {
        kLocation,
        kHeading,
        kFailure
    };
    struct Delivery;
    static void Deliver(void* userData);
    void Schedule(Kind kind, const LocationFix* fix, const HeadingFix* heading, int errorCode);

    LocationManagerDelegate* m_Delegate;
    bool m_UpdatingLocation;
    bool m_UpdatingHeading;
    bool m_HasLocation;
    LocationFix m_LastLocation;
};
