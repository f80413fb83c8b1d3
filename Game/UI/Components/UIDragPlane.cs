using RivizAdudiv;

// The event pointer dragged across a plane: how far it moved since the last point, scaled per
// axis in the space of a transform. Shared by the drag mover and the scroll panel.
public static class UIDragPlane
{
    // False when there is no pointer or view, or the ray misses the plane; a pointer that moves
    // no longer taps.
    public static bool Step(Plane plane, Transform space, Vector3 axisScale, ref Vector3 lastPoint, out Vector3 offset)
    {
        offset = Vector3.zero;
        UICamera.MouseOrTouch pointer = UICamera.eventPointer;
        Camera view = UICamera.eventView;
        if (pointer == null || view == null)
            return false;
        pointer.tapPolicy = UICamera.TapPolicy.UnlessMoved;
        Ray ray = view.ScreenPointToRay(new Vector3(pointer.position.x, pointer.position.y, 0f));
        float distance;
        if (!plane.Raycast(ray, out distance))
            return false;
        Vector3 point = ray.GetPoint(distance);
        offset = point - lastPoint;
        lastPoint = point;
        if (offset.x != 0f || offset.y != 0f)
        {
            offset = space.InverseTransformDirection(offset);
            offset.Scale(axisScale);
            offset = space.TransformDirection(offset);
        }
        return true;
    }
}
