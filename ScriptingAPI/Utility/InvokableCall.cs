using System;
using System.Reflection;

namespace RivizAdudiv.Events
{
    // One target method that an event calls with its argument list.
    public abstract class BaseInvokableCall
    {
        internal const string kArgumentCountMessage = "The argument count differs from the method's parameter count.";
        internal const string kArgumentTypeMessage = "An argument of type {0} was given where {1} is expected.";

        protected BaseInvokableCall()
        {
        }

        protected BaseInvokableCall(object target, MethodInfo function)
        {
            if (target == null)
                throw new ArgumentNullException("target", "An invokable call needs a target.");
            if (function == null)
                throw new ArgumentNullException("function", "An invokable call needs a method.");
        }

        public abstract void Invoke(object[] args);

        public abstract bool Find(object targetObj, MethodInfo method);

        protected static void ThrowOnInvalidArg<T>(object arg)
        {
            if (arg != null && !(arg is T))
                throw new ArgumentException(FormatHelper.Format(kArgumentTypeMessage, arg.GetType(), typeof(T)));
        }

        // The target is tested first: reading Delegate.Method is slow on this runtime. A call
        // without any handler does nothing.
        protected static bool AllowInvoke(Delegate d)
        {
            if (d == null)
                return false;
            if (d.Target != null || d.Method.IsStatic)
                return true;
            Delegate last = LastOf(d);
            return last.Target != null || last.Method.IsStatic;
        }

        internal static bool FindIn(Delegate d, object targetObj, MethodInfo method)
        {
            if (d == null)
                return false;
            Delegate last = d.Target != null ? d : LastOf(d);
            return ReferenceEquals(last.Target, targetObj) && last.Method == method;
        }

        // This runtime gives a combined delegate no target of its own: its last handler stands
        // for it.
        private static Delegate LastOf(Delegate d)
        {
            Delegate[] handlers = d.GetInvocationList();
            return handlers[handlers.Length - 1];
        }
    }

    public class InvokableCall : BaseInvokableCall
    {
        private DurozAction m_Handler;

        public event DurozAction handler
        {
            add { m_Handler = (DurozAction)Delegate.Combine(m_Handler, value); }
            remove { m_Handler = (DurozAction)Delegate.Remove(m_Handler, value); }
        }

        public InvokableCall(object target, MethodInfo theFunction)
            : base(target, theFunction)
        {
            handler += (DurozAction)Delegate.CreateDelegate(typeof(DurozAction), target, theFunction);
        }

        public InvokableCall(DurozAction action)
        {
            handler += action;
        }

        public override void Invoke(object[] args)
        {
            if (AllowInvoke(m_Handler))
                m_Handler();
        }

        public override bool Find(object targetObj, MethodInfo method)
        {
            return FindIn(m_Handler, targetObj, method);
        }
    }

    // The calls below test the target inline and compare an argument's exact type first: on
    // this runtime a call into the root, or a type test in shared generic code, costs more than
    // the handler call itself.
    public class InvokableCall<T1> : BaseInvokableCall
    {
        private DurozAction<T1> m_Handler;
        private readonly Type m_Type1 = typeof(T1);

        public event DurozAction<T1> handler
        {
            add { m_Handler = (DurozAction<T1>)Delegate.Combine(m_Handler, value); }
            remove { m_Handler = (DurozAction<T1>)Delegate.Remove(m_Handler, value); }
        }

        public InvokableCall(object target, MethodInfo theFunction)
            : base(target, theFunction)
        {
            handler += (DurozAction<T1>)Delegate.CreateDelegate(typeof(DurozAction<T1>), target, theFunction);
        }

        public InvokableCall(DurozAction<T1> action)
        {
            handler += action;
        }

        public override void Invoke(object[] args)
        {
            if (args == null || args.Length != 1)
                throw new ArgumentException(kArgumentCountMessage);
            object a0 = args[0];
            if (a0 != null && (object)a0.GetType() != (object)m_Type1)
                ThrowOnInvalidArg<T1>(a0);
            DurozAction<T1> h = m_Handler;
            if (h != null && (h.Target != null || AllowInvoke(h)))
                h((T1)a0);
        }

        public override bool Find(object targetObj, MethodInfo method)
        {
            return FindIn(m_Handler, targetObj, method);
        }
    }

    public class InvokableCall<T1, T2> : BaseInvokableCall
    {
        private DurozAction<T1, T2> m_Handler;
        private readonly Type m_Type1 = typeof(T1);
        private readonly Type m_Type2 = typeof(T2);

        public event DurozAction<T1, T2> handler
        {
            add { m_Handler = (DurozAction<T1, T2>)Delegate.Combine(m_Handler, value); }
            remove { m_Handler = (DurozAction<T1, T2>)Delegate.Remove(m_Handler, value); }
        }

        public InvokableCall(object target, MethodInfo theFunction)
            : base(target, theFunction)
        {
            handler += (DurozAction<T1, T2>)Delegate.CreateDelegate(typeof(DurozAction<T1, T2>), target, theFunction);
        }

        public InvokableCall(DurozAction<T1, T2> action)
        {
            handler += action;
        }

        public override void Invoke(object[] args)
        {
            if (args == null || args.Length != 2)
                throw new ArgumentException(kArgumentCountMessage);
            object a0 = args[0];
            object a1 = args[1];
            if (a0 != null && (object)a0.GetType() != (object)m_Type1)
                ThrowOnInvalidArg<T1>(a0);
            if (a1 != null && (object)a1.GetType() != (object)m_Type2)
                ThrowOnInvalidArg<T2>(a1);
            DurozAction<T1, T2> h = m_Handler;
            if (h != null && (h.Target != null || AllowInvoke(h)))
                h((T1)a0, (T2)a1);
        }

        public override bool Find(object targetObj, MethodInfo method)
        {
            return FindIn(m_Handler, targetObj, method);
        }
    }

    public class InvokableCall<T1, T2, T3> : BaseInvokableCall
    {
        private DurozAction<T1, T2, T3> m_Handler;
        private readonly Type m_Type1 = typeof(T1);
        private readonly Type m_Type2 = typeof(T2);
        private readonly Type m_Type3 = typeof(T3);

        public event DurozAction<T1, T2, T3> handler
        {
            add { m_Handler = (DurozAction<T1, T2, T3>)Delegate.Combine(m_Handler, value); }
            remove { m_Handler = (DurozAction<T1, T2, T3>)Delegate.Remove(m_Handler, value); }
        }

        public InvokableCall(object target, MethodInfo theFunction)
            : base(target, theFunction)
        {
            handler += (DurozAction<T1, T2, T3>)Delegate.CreateDelegate(typeof(DurozAction<T1, T2, T3>), target, theFunction);
        }

        public InvokableCall(DurozAction<T1, T2, T3> action)
        {
            handler += action;
        }

        public override void Invoke(object[] args)
        {
            if (args == null || args.Length != 3)
                throw new ArgumentException(kArgumentCountMessage);
            object a0 = args[0];
            object a1 = args[1];
            object a2 = args[2];
            if (a0 != null && (object)a0.GetType() != (object)m_Type1)
                ThrowOnInvalidArg<T1>(a0);
            if (a1 != null && (object)a1.GetType() != (object)m_Type2)
                ThrowOnInvalidArg<T2>(a1);
            if (a2 != null && (object)a2.GetType() != (object)m_Type3)
                ThrowOnInvalidArg<T3>(a2);
            DurozAction<T1, T2, T3> h = m_Handler;
            if (h != null && (h.Target != null || AllowInvoke(h)))
                h((T1)a0, (T2)a1, (T3)a2);
        }

        public override bool Find(object targetObj, MethodInfo method)
        {
            return FindIn(m_Handler, targetObj, method);
        }
    }

    public class InvokableCall<T1, T2, T3, T4> : BaseInvokableCall
    {
        private DurozAction<T1, T2, T3, T4> m_Handler;
        private readonly Type m_Type1 = typeof(T1);
        private readonly Type m_Type2 = typeof(T2);
        private readonly Type m_Type3 = typeof(T3);
        private readonly Type m_Type4 = typeof(T4);

        public event DurozAction<T1, T2, T3, T4> handler
        {
            add { m_Handler = (DurozAction<T1, T2, T3, T4>)Delegate.Combine(m_Handler, value); }
            remove { m_Handler = (DurozAction<T1, T2, T3, T4>)Delegate.Remove(m_Handler, value); }
        }

        public InvokableCall(object target, MethodInfo theFunction)
            : base(target, theFunction)
        {
            handler += (DurozAction<T1, T2, T3, T4>)Delegate.CreateDelegate(typeof(DurozAction<T1, T2, T3, T4>), target, theFunction);
        }

        public InvokableCall(DurozAction<T1, T2, T3, T4> action)
        {
            handler += action;
        }

        public override void Invoke(object[] args)
        {
            if (args == null || args.Length != 4)
                throw new ArgumentException(kArgumentCountMessage);
            object a0 = args[0];
            object a1 = args[1];
            object a2 = args[2];
            object a3 = args[3];
            if (a0 != null && (object)a0.GetType() != (object)m_Type1)
                ThrowOnInvalidArg<T1>(a0);
            if (a1 != null && (object)a1.GetType() != (object)m_Type2)
                ThrowOnInvalidArg<T2>(a1);
            if (a2 != null && (object)a2.GetType() != (object)m_Type3)
                ThrowOnInvalidArg<T3>(a2);
            if (a3 != null && (object)a3.GetType() != (object)m_Type4)
                ThrowOnInvalidArg<T4>(a3);
            DurozAction<T1, T2, T3, T4> h = m_Handler;
            if (h != null && (h.Target != null || AllowInvoke(h)))
                h((T1)a0, (T2)a1, (T3)a2, (T4)a3);
        }

        public override bool Find(object targetObj, MethodInfo method)
        {
            return FindIn(m_Handler, targetObj, method);
        }
    }

    // A one-argument call that always passes the argument it was made with.
    public class CachedInvokableCall<T> : InvokableCall<T>
    {
        private readonly object[] m_Arg1 = new object[1];

        public CachedInvokableCall(RivizAdudiv.Object target, MethodInfo theFunction, T argument)
            : base(target, theFunction)
        {
            m_Arg1[0] = argument;
        }

        public override void Invoke(object[] args)
        {
            base.Invoke(m_Arg1);
        }
    }
}
