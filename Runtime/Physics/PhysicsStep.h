// The per-frame work of 3D physics that the loop hooks run: the fixed step (simulate the main
// scene, write rigid-body poses back parent first, deliver the recorded reports), the
// zero-length step while time stands still, interpolation and extrapolation between fixed
// steps, and the true poses at a frame's first fixed step. Main thread only.
#pragma once

class PhysicsManager;

namespace PhysicsStep
{
    void FixedStep();
    // Reports still come (the kit detects contacts for a zero-length step); poses stay.
    void TimeStopped();
    void Interpolate();
    void FixedStart();
    // Trigger, contact and joint-break messages from the manager's records, which empty;
    // nothing is destroyed immediately meanwhile but the broken joints.
    void DispatchReports(PhysicsManager& manager);
    // How far the frame time is past the last fixed step: the time (elapsed) and the share of
    // a fixed step (0 to 1).
    float InterpolationFactor(double now, double lastFixedStep, float fixedStep, float& elapsed);
}
