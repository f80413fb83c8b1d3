using System;
using System.Collections.Generic;
using System.Reflection;

namespace RivizAdudiv.Events
{
    public enum PersistentListenerMode
    {
        EventDefined = 0,
        Void = 1,
        Object = 2,
        Int = 3,
        Float = 4,
        String = 5
    }

    // The fixed argument of a stored call.
    [Serializable]
    public class ArgumentCache
    {
        [SerializeField] private RivizAdudiv.Object m_ObjectArgument;
        [SerializeField] private string m_ObjectArgumentAssemblyTypeName;
        [SerializeField] private string m_StringArgument;
        [SerializeField] private int m_IntArgument;
#pragma warning disable 169
        // Stored with the others so every call keeps one layout; nothing reads it.
        [SerializeField] private int m_Reserved;
#pragma warning restore 169
        [SerializeField] private float m_FloatArgument;

        public RivizAdudiv.Object durozObjectArgument
        {
            get { return m_ObjectArgument; }
            set
            {
                m_ObjectArgument = value;
                m_ObjectArgumentAssemblyTypeName = value != null ? value.GetType().AssemblyQualifiedName : string.Empty;
            }
        }

        public string durozObjectArgumentAssemblyTypeName
        {
            get { return m_ObjectArgumentAssemblyTypeName; }
        }

        internal RivizAdudiv.Object objectArgument
        {
            get { return m_ObjectArgument; }
        }

        internal string stringArgument
        {
            get { return m_StringArgument; }
            set { m_StringArgument = value; }
        }

        internal int intArgument
        {
            get { return m_IntArgument; }
            set { m_IntArgument = value; }
        }

        internal float floatArgument
        {
            get { return m_FloatArgument; }
            set { m_FloatArgument = value; }
        }

        // The stored type name's type, RivizAdudiv.Object when it names none that loads.
        internal Type ObjectArgumentType()
        {
            if (string.IsNullOrEmpty(m_ObjectArgumentAssemblyTypeName))
                return typeof(RivizAdudiv.Object);
            Type found = null;
            try
            {
                found = Type.GetType(m_ObjectArgumentAssemblyTypeName, false);
            }
            catch (Exception)
            {
                // A malformed stored name counts as one that names nothing.
            }
            return found ?? typeof(RivizAdudiv.Object);
        }
    }

    [Serializable]
    public class PersistentCall
    {
        [SerializeField] private RivizAdudiv.Object m_Target;
        [SerializeField] private string m_MethodName;
        [SerializeField] private ArgumentCache m_Arguments = new ArgumentCache();
        [SerializeField] private PersistentListenerMode m_Mode;
        [SerializeField] private bool m_Enabled = true;

        public RivizAdudiv.Object target
        {
            get { return m_Target; }
        }

        public string methodName
        {
            get { return m_MethodName; }
        }

        public PersistentListenerMode mode
        {
            get { return m_Mode; }
            set { m_Mode = value; }
        }

        public ArgumentCache arguments
        {
            get { return m_Arguments; }
        }

        public bool enabled
        {
            get { return m_Enabled; }
            set { m_Enabled = value; }
        }

        public void RegisterPersistentListener(RivizAdudiv.Object target, string methodName)
        {
            m_Target = target;
            m_MethodName = methodName;
        }

        public void UnregisterPersistentListener()
        {
            m_MethodName = string.Empty;
            m_Target = null;
        }

        // A call without a target or a method name gives none, like a method that is not
        // found: the method lookup reads the target's type.
        public BaseInvokableCall GetRuntimeCall(DurozEventBase theEvent)
        {
            if (!m_Enabled || theEvent == null)
                return null;
            if (ReferenceEquals(m_Target, null) || string.IsNullOrEmpty(m_MethodName))
                return null;
            MethodInfo method = theEvent.FindMethod(this);
            if (method == null)
                return null;
            ArgumentCache cache = m_Arguments ?? new ArgumentCache();
            switch (m_Mode)
            {
                case PersistentListenerMode.EventDefined:
                    return theEvent.GetDelegate(m_Target, method);
                case PersistentListenerMode.Void:
                    return new InvokableCall(m_Target, method);
                case PersistentListenerMode.Object:
                    return GetObjectCall(m_Target, method, cache);
                case PersistentListenerMode.Int:
                    return new CachedInvokableCall<int>(m_Target, method, cache.intArgument);
                case PersistentListenerMode.Float:
                    return new CachedInvokableCall<float>(m_Target, method, cache.floatArgument);
                case PersistentListenerMode.String:
                    return new CachedInvokableCall<string>(m_Target, method, cache.stringArgument);
                default:
                    return null;
            }
        }

        // The call is made for the stored argument's own type, through reflection: the type is
        // known only from the stored name.
        public static BaseInvokableCall GetObjectCall(RivizAdudiv.Object target, MethodInfo method, ArgumentCache arguments)
        {
            Type argumentType = arguments != null ? arguments.ObjectArgumentType() : typeof(RivizAdudiv.Object);
            Type callType = typeof(CachedInvokableCall<>).MakeGenericType(argumentType);
            ConstructorInfo constructor = callType.GetConstructor(new Type[] { typeof(RivizAdudiv.Object), typeof(MethodInfo), argumentType });
            MethodInfo cast = typeof(PersistentCall).GetMethod("CastObjectArgument", BindingFlags.NonPublic | BindingFlags.Static).MakeGenericMethod(argumentType);
            object converted = cast.Invoke(null, new object[] { arguments != null ? arguments.objectArgument : null });
            return constructor.Invoke(new object[] { target, method, converted }) as BaseInvokableCall;
        }

        private static T CastObjectArgument<T>(object value)
        {
            return value is T ? (T)value : default(T);
        }
    }

    [Serializable]
    public class PersistentCallGroup
    {
        [SerializeField] private List<PersistentCall> m_Calls = new List<PersistentCall>();

        public int Count
        {
            get { return m_Calls.Count; }
        }

        public PersistentCall GetListener(int index)
        {
            return m_Calls[index];
        }

        public IEnumerable<PersistentCall> GetListeners()
        {
            return m_Calls;
        }

        public void AddListener()
        {
            m_Calls.Add(new PersistentCall());
        }

        public void AddListener(PersistentCall call)
        {
            m_Calls.Add(call);
        }

        public void RemoveListener(int index)
        {
            m_Calls.RemoveAt(index);
        }

        public void Clear()
        {
            m_Calls.Clear();
        }

        public void RegisterEventPersistentListener(int index, RivizAdudiv.Object targetObj, string methodName)
        {
            Register(index, targetObj, methodName, PersistentListenerMode.EventDefined);
        }

        public void RegisterVoidPersistentListener(int index, RivizAdudiv.Object targetObj, string methodName)
        {
            Register(index, targetObj, methodName, PersistentListenerMode.Void);
        }

        public void RegisterObjectPersistentListener(int index, RivizAdudiv.Object targetObj, RivizAdudiv.Object argument, string methodName)
        {
            PersistentCall call = Register(index, targetObj, methodName, PersistentListenerMode.Object);
            call.arguments.durozObjectArgument = argument;
        }

        public void RegisterIntPersistentListener(int index, RivizAdudiv.Object targetObj, int argument, string methodName)
        {
            PersistentCall call = Register(index, targetObj, methodName, PersistentListenerMode.Int);
            call.arguments.intArgument = argument;
        }

        public void RegisterFloatPersistentListener(int index, RivizAdudiv.Object targetObj, float argument, string methodName)
        {
            PersistentCall call = Register(index, targetObj, methodName, PersistentListenerMode.Float);
            call.arguments.floatArgument = argument;
        }

        public void RegisterStringPersistentListener(int index, RivizAdudiv.Object targetObj, string argument, string methodName)
        {
            PersistentCall call = Register(index, targetObj, methodName, PersistentListenerMode.String);
            call.arguments.stringArgument = argument;
        }

        private PersistentCall Register(int index, RivizAdudiv.Object targetObj, string methodName, PersistentListenerMode mode)
        {
            PersistentCall call = GetListener(index);
            call.RegisterPersistentListener(targetObj, methodName);
            call.mode = mode;
            return call;
        }

        public void UnregisterPersistentListener(int index)
        {
            GetListener(index).UnregisterPersistentListener();
        }

        // Engine-object equality: a destroyed target counts as null.
        public void RemoveListeners(RivizAdudiv.Object target, string methodName)
        {
            m_Calls.RemoveAll(call => call != null && call.target == target && call.methodName == methodName);
        }

        public void Initialize(InvokableCallList invokableList, DurozEventBase durozEventBase)
        {
            for (int i = 0; i < m_Calls.Count; i++)
            {
                PersistentCall call = m_Calls[i];
                BaseInvokableCall runtimeCall = call != null ? call.GetRuntimeCall(durozEventBase) : null;
                if (runtimeCall != null)
                    invokableList.AddPersistentInvokableCall(runtimeCall);
            }
        }
    }
}
