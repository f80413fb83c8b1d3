using System;
using System.Collections.Generic;
using System.Reflection;

namespace RivizAdudiv.Events
{
    // The calls made from the stored ones, then those added by code.
    public class InvokableCallList
    {
        private readonly CallList m_PersistentCalls = new CallList();
        private readonly CallList m_RuntimeCalls = new CallList();

        public int Count
        {
            get { return m_PersistentCalls.count + m_RuntimeCalls.count; }
        }

        public void AddPersistentInvokableCall(BaseInvokableCall call)
        {
            m_PersistentCalls.Add(call);
        }

        public void AddListener(BaseInvokableCall call)
        {
            m_RuntimeCalls.Add(call);
        }

        public void RemoveListener(object targetObj, MethodInfo method)
        {
            m_RuntimeCalls.RemoveFound(targetObj, method);
        }

        public void Clear()
        {
            m_RuntimeCalls.Clear();
        }

        public void ClearPersistent()
        {
            m_PersistentCalls.Clear();
        }

        // The live lists, their counts read again at every step: a listener added on the way is
        // called in this pass, and one removed before the current position moves the rest down.
        public void Invoke(object[] parameters)
        {
            for (int i = 0; i < m_PersistentCalls.count; i++)
                m_PersistentCalls.items[i].Invoke(parameters);
            for (int i = 0; i < m_RuntimeCalls.count; i++)
                m_RuntimeCalls.items[i].Invoke(parameters);
        }

        // A growable list of its own: the class library's generic list is shared code on this
        // runtime, which costs on every step of an invocation.
        private sealed class CallList
        {
            public BaseInvokableCall[] items = new BaseInvokableCall[4];
            public int count;

            public void Add(BaseInvokableCall call)
            {
                if (count == items.Length)
                    Array.Resize(ref items, items.Length * 2);
                items[count++] = call;
            }

            // The calls left keep their order; the array an invocation reads is changed in place.
            public void RemoveFound(object targetObj, MethodInfo method)
            {
                int kept = 0;
                for (int i = 0; i < count; i++)
                {
                    if (!items[i].Find(targetObj, method))
                        items[kept++] = items[i];
                }
                Array.Clear(items, kept, count - kept);
                count = kept;
            }

            public void Clear()
            {
                Array.Clear(items, 0, count);
                count = 0;
            }
        }
    }

    [Serializable]
    public abstract class DurozEventBase : ISerializationCallbackReceiver
    {
        private const string kTextSeparator = " ";

        // The typed events call its Invoke straight: one call level less on every invocation.
        internal readonly InvokableCallList m_Calls;
        [SerializeField] private PersistentCallGroup m_PersistentCalls;
#pragma warning disable 414
        // Stored with the owner for readers of the stored data; nothing here reads it.
        [SerializeField] private string m_TypeName;
#pragma warning restore 414

        protected DurozEventBase()
        {
            m_Calls = new InvokableCallList();
            m_PersistentCalls = new PersistentCallGroup();
            m_TypeName = GetType().AssemblyQualifiedName;
        }

        public virtual void OnBeforeSerialize()
        {
        }

        public virtual void OnAfterDeserialize()
        {
            if (m_PersistentCalls == null)
                m_PersistentCalls = new PersistentCallGroup();
            m_PersistentCalls.Initialize(m_Calls, this);
            m_TypeName = GetType().AssemblyQualifiedName;
        }

        protected internal abstract MethodInfo FindMethod_Impl(string name, object targetObj);

        protected internal abstract BaseInvokableCall GetDelegate(object target, MethodInfo theFunction);

        internal MethodInfo FindMethod(PersistentCall call)
        {
            Type argumentType = call.arguments != null ? call.arguments.ObjectArgumentType() : typeof(RivizAdudiv.Object);
            return FindMethod(call.methodName, call.target, call.mode, argumentType);
        }

        internal MethodInfo FindMethod(string name, object listener, PersistentListenerMode mode, Type argumentType)
        {
            switch (mode)
            {
                case PersistentListenerMode.EventDefined:
                    return FindMethod_Impl(name, listener);
                case PersistentListenerMode.Void:
                    return GetValidMethodInfo(listener, name, new Type[0]);
                case PersistentListenerMode.Object:
                    return GetValidMethodInfo(listener, name, new Type[] { argumentType ?? typeof(RivizAdudiv.Object) });
                case PersistentListenerMode.Int:
                    return GetValidMethodInfo(listener, name, new Type[] { typeof(int) });
                case PersistentListenerMode.Float:
                    return GetValidMethodInfo(listener, name, new Type[] { typeof(float) });
                case PersistentListenerMode.String:
                    return GetValidMethodInfo(listener, name, new Type[] { typeof(string) });
                default:
                    return null;
            }
        }

        // Each base type is asked in turn: a type's own lookup misses the private methods of
        // its bases. Only an instance method with exactly these parameter types counts.
        public static MethodInfo GetValidMethodInfo(object obj, string functionName, Type[] argumentTypes)
        {
            if (obj == null || functionName == null)
                return null;
            const BindingFlags flags = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;
            for (Type type = obj.GetType(); type != null && type != typeof(object); type = type.BaseType)
            {
                MethodInfo method;
                try
                {
                    method = type.GetMethod(functionName, flags, null, argumentTypes, null);
                }
                catch (AmbiguousMatchException)
                {
                    method = null;
                }
                if (method != null && HasParameterTypes(method, argumentTypes))
                    return method;
            }
            return null;
        }

        private static bool HasParameterTypes(MethodInfo method, Type[] argumentTypes)
        {
            ParameterInfo[] parameters = method.GetParameters();
            if (parameters.Length != argumentTypes.Length)
                return false;
            for (int i = 0; i < parameters.Length; i++)
            {
                if (parameters[i].ParameterType != argumentTypes[i])
                    return false;
            }
            return true;
        }

        public int GetPersistentEventCount()
        {
            return m_PersistentCalls.Count;
        }

        public RivizAdudiv.Object GetPersistentTarget(int index)
        {
            PersistentCall call = m_PersistentCalls.GetListener(index);
            return call != null ? call.target : null;
        }

        public string GetPersistentMethodName(int index)
        {
            PersistentCall call = m_PersistentCalls.GetListener(index);
            return call != null ? call.methodName : string.Empty;
        }

        public void DisablePersistentListener(int index)
        {
            PersistentCall call = m_PersistentCalls.GetListener(index);
            if (call != null)
                call.enabled = false;
            RebuildPersistentCalls();
        }

        public void EnablePersistentListener(int index)
        {
            PersistentCall call = m_PersistentCalls.GetListener(index);
            if (call != null)
                call.enabled = true;
            RebuildPersistentCalls();
        }

        private void RebuildPersistentCalls()
        {
            m_Calls.ClearPersistent();
            m_PersistentCalls.Initialize(m_Calls, this);
        }

        protected void AddListener(object targetObj, MethodInfo method)
        {
            m_Calls.AddListener(GetDelegate(targetObj, method));
        }

        internal void AddCall(BaseInvokableCall call)
        {
            m_Calls.AddListener(call);
        }

        protected void RemoveListener(object targetObj, MethodInfo method)
        {
            m_Calls.RemoveListener(targetObj, method);
        }

        public void RemoveAllListeners()
        {
            m_Calls.Clear();
        }

        protected void Invoke(object[] parameters)
        {
            m_Calls.Invoke(parameters);
        }

        public override string ToString()
        {
            return base.ToString() + kTextSeparator + GetType().FullName;
        }
    }

    // Each event keeps one argument array for its invocations. An invocation holds it out of the
    // field while it runs: one nested inside it (a listener invoking the same event) finds the
    // field empty and uses an array of its own, so the outer pass keeps its arguments; an
    // invocation that ends in an exception leaves the field empty, and the next one's array
    // takes its place.
    [Serializable]
    public class DurozEvent : DurozEventBase
    {
        private readonly object[] m_InvokeArray = new object[0];

        public DurozEvent()
        {
        }

        public void AddListener(DurozAction call)
        {
            AddCall(GetDelegate(call));
        }

        public void RemoveListener(DurozAction call)
        {
            RemoveListener(call.Target, call.Method);
        }

        protected internal override MethodInfo FindMethod_Impl(string name, object targetObj)
        {
            return GetValidMethodInfo(targetObj, name, new Type[0]);
        }

        protected internal override BaseInvokableCall GetDelegate(object target, MethodInfo theFunction)
        {
            return new InvokableCall(target, theFunction);
        }

        private static BaseInvokableCall GetDelegate(DurozAction action)
        {
            return new InvokableCall(action);
        }

        public void Invoke()
        {
            Invoke(m_InvokeArray);
        }
    }

    [Serializable]
    public class DurozEvent<T0> : DurozEventBase
    {
        private object[] m_InvokeArray = new object[1];
        public DurozEvent()
        {
        }

        public void AddListener(DurozAction<T0> call)
        {
            AddCall(GetDelegate(call));
        }

        public void RemoveListener(DurozAction<T0> call)
        {
            RemoveListener(call.Target, call.Method);
        }

        protected internal override MethodInfo FindMethod_Impl(string name, object targetObj)
        {
            return GetValidMethodInfo(targetObj, name, new Type[] { typeof(T0) });
        }

        protected internal override BaseInvokableCall GetDelegate(object target, MethodInfo theFunction)
        {
            return new InvokableCall<T0>(target, theFunction);
        }

        private static BaseInvokableCall GetDelegate(DurozAction<T0> action)
        {
            return new InvokableCall<T0>(action);
        }

        public void Invoke(T0 arg0)
        {
            object[] args = m_InvokeArray ?? new object[1];
            m_InvokeArray = null;
            args[0] = arg0;
            m_Calls.Invoke(args);
            m_InvokeArray = args;
        }
    }

    [Serializable]
    public class DurozEvent<T0, T1> : DurozEventBase
    {
        private object[] m_InvokeArray = new object[2];
        public DurozEvent()
        {
        }

        public void AddListener(DurozAction<T0, T1> call)
        {
            AddCall(GetDelegate(call));
        }

        public void RemoveListener(DurozAction<T0, T1> call)
        {
            RemoveListener(call.Target, call.Method);
        }

        protected internal override MethodInfo FindMethod_Impl(string name, object targetObj)
        {
            return GetValidMethodInfo(targetObj, name, new Type[] { typeof(T0), typeof(T1) });
        }

        protected internal override BaseInvokableCall GetDelegate(object target, MethodInfo theFunction)
        {
            return new InvokableCall<T0, T1>(target, theFunction);
        }

        private static BaseInvokableCall GetDelegate(DurozAction<T0, T1> action)
        {
            return new InvokableCall<T0, T1>(action);
        }

        public void Invoke(T0 arg0, T1 arg1)
        {
            object[] args = m_InvokeArray ?? new object[2];
            m_InvokeArray = null;
            args[0] = arg0;
            args[1] = arg1;
            m_Calls.Invoke(args);
            m_InvokeArray = args;
        }
    }

    [Serializable]
    public class DurozEvent<T0, T1, T2> : DurozEventBase
    {
        private object[] m_InvokeArray = new object[3];
        public DurozEvent()
        {
        }

        public void AddListener(DurozAction<T0, T1, T2> call)
        {
            AddCall(GetDelegate(call));
        }

        public void RemoveListener(DurozAction<T0, T1, T2> call)
        {
            RemoveListener(call.Target, call.Method);
        }

        protected internal override MethodInfo FindMethod_Impl(string name, object targetObj)
        {
            return GetValidMethodInfo(targetObj, name, new Type[] { typeof(T0), typeof(T1), typeof(T2) });
        }

        protected internal override BaseInvokableCall GetDelegate(object target, MethodInfo theFunction)
        {
            return new InvokableCall<T0, T1, T2>(target, theFunction);
        }

        private static BaseInvokableCall GetDelegate(DurozAction<T0, T1, T2> action)
        {
            return new InvokableCall<T0, T1, T2>(action);
        }

        public void Invoke(T0 arg0, T1 arg1, T2 arg2)
        {
            object[] args = m_InvokeArray ?? new object[3];
            m_InvokeArray = null;
            args[0] = arg0;
            args[1] = arg1;
            args[2] = arg2;
            m_Calls.Invoke(args);
            m_InvokeArray = args;
        }
    }

    [Serializable]
    public class DurozEvent<T0, T1, T2, T3> : DurozEventBase
    {
        private object[] m_InvokeArray = new object[4];
        public DurozEvent()
        {
        }

        public void AddListener(DurozAction<T0, T1, T2, T3> call)
        {
            AddCall(GetDelegate(call));
        }

        public void RemoveListener(DurozAction<T0, T1, T2, T3> call)
        {
            RemoveListener(call.Target, call.Method);
        }

        protected internal override MethodInfo FindMethod_Impl(string name, object targetObj)
        {
            return GetValidMethodInfo(targetObj, name, new Type[] { typeof(T0), typeof(T1), typeof(T2), typeof(T3) });
        }

        protected internal override BaseInvokableCall GetDelegate(object target, MethodInfo theFunction)
        {
            return new InvokableCall<T0, T1, T2, T3>(target, theFunction);
        }

        private static BaseInvokableCall GetDelegate(DurozAction<T0, T1, T2, T3> action)
        {
            return new InvokableCall<T0, T1, T2, T3>(action);
        }

        public void Invoke(T0 arg0, T1 arg1, T2 arg2, T3 arg3)
        {
            object[] args = m_InvokeArray ?? new object[4];
            m_InvokeArray = null;
            args[0] = arg0;
            args[1] = arg1;
            args[2] = arg2;
            args[3] = arg3;
            m_Calls.Invoke(args);
            m_InvokeArray = args;
        }
    }
}
