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

        protected static void ThrowOnArgumentCount(object[] args, int count)
        {
            if (args == null || args.Length != count)
                throw new ArgumentException(kArgumentCountMessage);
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

    public class InvokableCall<T1> : BaseInvokableCall
    {
        private DurozAction<T1> m_Handler;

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
            ThrowOnArgumentCount(args, 1);
            ThrowOnInvalidArg<T1>(args[0]);
            if (AllowInvoke(m_Handler))
                m_Handler((T1)args[0]);
        }

        public override bool Find(object targetObj, MethodInfo method)
        {
            return FindIn(m_Handler, targetObj, method);
        }
    }

    public class InvokableCall<T1, T2> : BaseInvokableCall
    {
        private DurozAction<T1, T2> m_Handler;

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
            ThrowOnArgumentCount(args, 2);
            ThrowOnInvalidArg<T1>(args[0]);
            ThrowOnInvalidArg<T2>(args[1]);
            if (AllowInvoke(m_Handler))
                m_Handler((T1)args[0], (T2)args[1]);
        }

        public override bool Find(object targetObj, MethodInfo method)
        {
            return FindIn(m_Handler, targetObj, method);
        }
    }

    public class InvokableCall<T1, T2, T3> : BaseInvokableCall
    {
        private DurozAction<T1, T2, T3> m_Handler;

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
            ThrowOnArgumentCount(args, 3);
            ThrowOnInvalidArg<T1>(args[0]);
            ThrowOnInvalidArg<T2>(args[1]);
            ThrowOnInvalidArg<T3>(args[2]);
            if (AllowInvoke(m_Handler))
                m_Handler((T1)args[0], (T2)args[1], (T3)args[2]);
        }

        public override bool Find(object targetObj, MethodInfo method)
        {
            return FindIn(m_Handler, targetObj, method);
        }
    }

    public class InvokableCall<T1, T2, T3, T4> : BaseInvokableCall
    {
        private DurozAction<T1, T2, T3, T4> m_Handler;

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
            ThrowOnArgumentCount(args, 4);
            ThrowOnInvalidArg<T1>(args[0]);
            ThrowOnInvalidArg<T2>(args[1]);
            ThrowOnInvalidArg<T3>(args[2]);
            ThrowOnInvalidArg<T4>(args[3]);
            if (AllowInvoke(m_Handler))
                m_Handler((T1)args[0], (T2)args[1], (T3)args[2], (T4)args[3]);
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
