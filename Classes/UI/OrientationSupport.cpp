#include "Classes/UI/OrientationSupport.h"
#include <cmath>
#include "Classes/AppShell.h"
#include "Platform/Views/View.h"
#include "Platform/Views/ViewController.h"

namespace
{
    // Rotations by pi (3.1415927) and +-pi/2 (1.5707964) with their sines and cosines exact, so
    // the cells that must be 0 are, and a quarter turn swaps sizes without rounding.
    AffineTransform Rotation(int sine, int cosine)
    {
        const float s = float(sine), c = float(cosine);
        return AffineTransform{ c, s, -s, c, 0.0f, 0.0f };
    }
}

int EngineOrientationFromInterface(int orientation, int* bit)
{
    const int engine = orientation >= 1 && orientation <= 4 ? orientation : 1;
    if (bit != nullptr)
        *bit = 1 << (engine - 1);
    return engine;
}

int InterfaceOrientationFromEngine(int orientation)
{
    return orientation >= 1 && orientation <= 4 ? orientation : 1;
}

AffineTransform RotationTransformForOrientation(int orientation)
{
    switch (orientation)
    {
        case 2: return Rotation(0, -1);
        case 3: return Rotation(1, 0);
        case 4: return Rotation(-1, 0);
        default: return AffineTransform::Identity();
    }
}

AffineTransform RelativeRotationTransform(int from, int to)
{
    return Concat(RotationTransformForOrientation(from).Inverted(), RotationTransformForOrientation(to));
}

void OrientView(ViewController* controller, View* view, int orientation)
{
    if (controller == nullptr || view == nullptr)
        return;
    const int current = EngineOrientationFromInterface(controller->GetInterfaceOrientation());
    const AffineTransform t = GetShellVersionFlags().is80OrLater ? RelativeRotationTransform(current, orientation) : RotationTransformForOrientation(orientation);
    const ViewRect bounds = view->GetBounds();
    const AffineTransform m = Concat(view->GetTransform().Inverted(), t);
    view->SetTransform(t);
    view->SetBounds(ViewRect{ 0.0f, 0.0f, std::fabs(bounds.width * m.a + bounds.height * m.c), std::fabs(bounds.width * m.b + bounds.height * m.d) });
}

void AttemptRotationToDeviceOrientation()
{
    if (GetShellVersionFlags().is50OrLater)
        ViewController::AttemptRotationToDeviceOrientation();
}
