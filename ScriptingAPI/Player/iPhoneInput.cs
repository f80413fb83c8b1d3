using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public enum iPhoneTouchPhase
    {
        Began = 0,
        Moved = 1,
        Stationary = 2,
        Ended = 3,
        Canceled = 4
    }

    public enum iPhoneOrientation
    {
        Unknown = 0,
        Portrait = 1,
        PortraitUpsideDown = 2,
        LandscapeLeft = 3,
        LandscapeRight = 4,
        FaceUp = 5,
        FaceDown = 6
    }

    // The older touch: a Touch without its raw position.
    public struct iPhoneTouch
    {
#pragma warning disable 649
        // Filled by the engine.
        int m_FingerId;
        Vector2 m_Position;
        Vector2 m_PositionDelta;
        float m_TimeDelta;
        int m_TapCount;
        iPhoneTouchPhase m_Phase;
#pragma warning restore 649

        public int fingerId { get { return m_FingerId; } }
        public Vector2 position { get { return m_Position; } }
        public Vector2 deltaPosition { get { return m_PositionDelta; } }
        public Vector2 positionDelta { get { return m_PositionDelta; } }
        public float deltaTime { get { return m_TimeDelta; } }
        public float timeDelta { get { return m_TimeDelta; } }
        public int tapCount { get { return m_TapCount; } }
        public iPhoneTouchPhase phase { get { return m_Phase; } }
    }

    public struct iPhoneAccelerationEvent
    {
#pragma warning disable 649
        // Filled by the engine.
        float x;
        float y;
        float z;
        float m_TimeDelta;
#pragma warning restore 649

        public Vector3 acceleration
        {
            get
            {
                Vector3 v;
                v.x = x;
                v.y = y;
                v.z = z;
                return v;
            }
        }

        public float deltaTime { get { return m_TimeDelta; } }
        public float timeDelta { get { return m_TimeDelta; } }
    }

    // The older face of Input's touches, motion and location.
    public sealed class iPhoneInput
    {
        // A new array on every read.
        public static iPhoneTouch[] touches
        {
            get
            {
                int count = touchCount;
                iPhoneTouch[] all = new iPhoneTouch[count];
                for (int i = 0; i < count; i++)
                    all[i] = GetTouch(i);
                return all;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern iPhoneTouch GetTouch(int index);

        public static extern int touchCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool multiTouchEnabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static iPhoneAccelerationEvent[] accelerationEvents
        {
            get
            {
                int count = accelerationEventCount;
                iPhoneAccelerationEvent[] events = new iPhoneAccelerationEvent[count];
                for (int i = 0; i < count; i++)
                    events[i] = GetAccelerationEvent(i);
                return events;
            }
        }

        public static iPhoneAccelerationEvent GetAccelerationEvent(int index)
        {
            iPhoneAccelerationEvent value;
            INTERNAL_CALL_GetAccelerationEvent(index, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetAccelerationEvent(int index, out iPhoneAccelerationEvent value);

        public static extern int accelerationEventCount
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

        public static extern iPhoneOrientation orientation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern LocationInfo lastLocation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
