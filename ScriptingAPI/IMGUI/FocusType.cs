namespace RivizAdudiv
{
    // How a control takes part in keyboard focus, as the engine's control IDs count it.
    public enum FocusType
    {
        // Never focused.
        Passive = 0,
        Keyboard = 1,
        // Never focused and never given a control name.
        Native = 2
    }
}
