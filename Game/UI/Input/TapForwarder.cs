using System;
using RivizAdudiv;

// Runs one action when the collider of its object is tapped through the toolkit's touch dispatch.
public class TapForwarder : MonoBehaviour
{
    public Action action;

    void Tapped()
    {
        if (action != null)
            action();
    }
}
