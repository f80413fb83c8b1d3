using System;
using System.Globalization;
using System.Runtime.InteropServices;
using RivizAdudiv;

// A two-button system alert. The answer comes back in a later frame as a message to this
// component's object: 0 for button 1 (the cancel button), 1 for button 2. One native alert
// object serves every alert of the component.
public class SysAlert : MonoBehaviour
{
    Action<int> m_Callback;
    IntPtr m_Handle = IntPtr.Zero;

    public void SetListener(Action<int> callback)
    {
        m_Callback = callback;
        if (m_Handle == IntPtr.Zero)
            m_Handle = _SysAlert_Init(gameObject.name, "OnAlertClicked");
    }

    public void Show2Button(string message, string button1, string button2)
    {
        _SysAlert_Show2Button(m_Handle, message, button1, button2);
    }

    public void OnAlertClicked(string text)
    {
        if (m_Callback != null)
            m_Callback(int.Parse(text, NumberStyles.Integer, CultureInfo.InvariantCulture));
    }

    void OnDestroy()
    {
        if (m_Handle == IntPtr.Zero)
            return;
        _SysAlert_Destroy(m_Handle);
        m_Handle = IntPtr.Zero;
    }

    public IntPtr Handle
    {
        get { return m_Handle; }
    }

    [DllImport("__Internal")]
    static extern IntPtr _SysAlert_Init(string gameObjectName, string methodName);

    [DllImport("__Internal")]
    static extern void _SysAlert_Destroy(IntPtr handle);

    [DllImport("__Internal")]
    static extern void _SysAlert_Show2Button(IntPtr handle, string message, string button1, string button2);
}
