using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // This frame's input: keys, buttons and axes of the input manager, the mouse emulated from
    // touches, the touches themselves, motion, device orientation and text composition, with the
    // sensor objects made on first use.
    public sealed class Input
    {
        static Gyroscope m_MainGyro;
        static LocationService locationServiceInstance;
        static Compass compassInstance;

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int mainGyroIndex_Internal();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyInt(int key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyString(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyUpInt(int key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyUpString(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyDownInt(int key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyDownString(string name);

        // The same tests of a code without raising: 1 or 0, or -1 for a code outside the key
        // codes, which leaves the answer (and the exception) to the calls above.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int TryGetKeyInt(int key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int TryGetKeyDownInt(int key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int TryGetKeyUpInt(int key);

        // Held, or pressed this frame. KeyCode.None is false; a code outside the enumeration raises.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static bool GetKey(KeyCode key)
        {
            int state = TryGetKeyInt((int)key);
            return state >= 0 ? state != 0 : GetKeyInt((int)key);
        }

        // An unknown name (case matters) raises.
        public static bool GetKey(string name)
        {
            return GetKeyString(name);
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static bool GetKeyDown(KeyCode key)
        {
            int state = TryGetKeyDownInt((int)key);
            return state >= 0 ? state != 0 : GetKeyDownInt((int)key);
        }

        public static bool GetKeyDown(string name)
        {
            return GetKeyDownString(name);
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static bool GetKeyUp(KeyCode key)
        {
            int state = TryGetKeyUpInt((int)key);
            return state >= 0 ? state != 0 : GetKeyUpInt((int)key);
        }

        public static bool GetKeyUp(string name)
        {
            return GetKeyUpString(name);
        }

        // The value of largest magnitude among the axes of that name; 0 for an unknown name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetAxis(string axisName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetAxisRaw(string axisName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetButton(string buttonName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetButtonDown(string buttonName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetButtonUp(string buttonName);

        // Sensors follow the content orientation while this is on.
        public static extern bool compensateSensors
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool isGyroAvailable
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static Gyroscope gyro
        {
            get
            {
                if (m_MainGyro == null)
                    m_MainGyro = new Gyroscope(mainGyroIndex_Internal());
                return m_MainGyro;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string[] GetJoystickNames();

        // Button n is key code 323 + n; false where that is no key code.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetMouseButton(int button);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetMouseButtonDown(int button);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetMouseButtonUp(int button);

        // No effect on this platform.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ResetInputAxes();

        // The mean of this frame's touches in screen pixels, z 0.
        public static Vector3 mousePosition
        {
            get
            {
                Vector3 value;
                INTERNAL_get_mousePosition(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_mousePosition(out Vector3 value);

        public static extern bool mousePresent
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Touches hold mouse buttons 0 to 2 while this is on.
        public static extern bool simulateMouseWithTouches
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool anyKey
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool anyKeyDown
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string inputString
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static Vector3 acceleration
        {
            get
            {
                Vector3 value;
                INTERNAL_get_acceleration(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_acceleration(out Vector3 value);

        // A new array on every read.
        public static AccelerationEvent[] accelerationEvents
        {
            get
            {
                int count = accelerationEventCount;
                AccelerationEvent[] events = new AccelerationEvent[count];
                for (int i = 0; i < count; i++)
                    events[i] = GetAccelerationEvent(i);
                return events;
            }
        }

        public static AccelerationEvent GetAccelerationEvent(int index)
        {
            AccelerationEvent value;
            INTERNAL_CALL_GetAccelerationEvent(index, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetAccelerationEvent(int index, out AccelerationEvent value);

        public static extern int accelerationEventCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // A new array on every read: code that reads touches every frame uses touchCount and
        // GetTouch instead.
        public static Touch[] touches
        {
            get
            {
                int count = touchCount;
                Touch[] all = new Touch[count];
                for (int i = 0; i < count; i++)
                    all[i] = GetTouch(i);
                return all;
            }
        }

        // An index at or past touchCount raises.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Touch GetTouch(int index)
        {
            Touch touch;
            if (!TryGetTouch(index, out touch))
                GetTouch(index, out touch);
            return touch;
        }

        // The touch without raising: false leaves the answer (and the exception) to GetTouch.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool TryGetTouch(int index, out Touch touch);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetTouch(int index, out Touch touch);

        public static extern int touchCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool eatKeyPressOnTextFieldFocus
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool multiTouchEnabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static LocationService location
        {
            get
            {
                if (locationServiceInstance == null)
                    locationServiceInstance = new LocationService();
                return locationServiceInstance;
            }
        }

        public static Compass compass
        {
            get
            {
                if (compassInstance == null)
                    compassInstance = new Compass();
                return compassInstance;
            }
        }

        public static extern DeviceOrientation deviceOrientation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern IMECompositionMode imeCompositionMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern string compositionString
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool imeIsSelected
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static Vector2 compositionCursorPos
        {
            get
            {
                Vector2 position = new Vector2();
                INTERNAL_get_compositionCursorPos(out position);
                return position;
            }
            set { INTERNAL_set_compositionCursorPos(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_compositionCursorPos(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_compositionCursorPos(ref Vector2 value);

        // No tracked devices here: the identity rotation and the origin for any device.
        public static Quaternion GetRotation(int deviceID)
        {
            Quaternion identity = new Quaternion();
            identity.w = 1.0f;
            return identity;
        }

        public static Vector3 GetPosition(int deviceID)
        {
            return new Vector3();
        }
    }
}
