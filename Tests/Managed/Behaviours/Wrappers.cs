using System;
using RivizAdudiv;

namespace DurozTests
{
    // Behaviour code's view of engine objects: its comparison operators and truth test.
    public static class WrapperProbes
    {
        public static bool Equal(RivizAdudiv.Object a, RivizAdudiv.Object b)
        {
            return a == b;
        }

        public static bool NotEqual(RivizAdudiv.Object a, RivizAdudiv.Object b)
        {
            return a != b;
        }

        public static bool Exists(RivizAdudiv.Object a)
        {
            if (a)
                return true;
            return false;
        }

        public static bool EqualsMethod(RivizAdudiv.Object a, object b)
        {
            return a.Equals(b);
        }
    }

    // A behaviour class named like an engine class.
    public class Camera : MonoBehaviour
    {
    }

    public class Settings : ScriptableObject
    {
    }

    // The managed side of a native record: the record's address comes first.
    public class RecordWrapper
    {
#pragma warning disable 169, 649
        IntPtr m_Record;
        int m_Other;
#pragma warning restore 169, 649

        public RecordWrapper()
        {
            Recorder.Record("RecordWrapper..ctor");
        }
    }

    public class ConstructorRecorder
    {
        public ConstructorRecorder()
        {
            Recorder.Record("ConstructorRecorder..ctor");
        }
    }

    [RequireComponent(typeof(Transform))]
    public class RequiresTransform : MonoBehaviour
    {
    }

    [RequireComponent(typeof(Transform))]
    public class RequiresTransformBelow : RequiresTransform
    {
    }

    [RequireComponent(typeof(Transform), typeof(Camera))]
    public class RequiresTwoLevelsBelow : UnrelatedBehaviour
    {
    }

    [RequireComponent(typeof(Transform))]
    public class RequiresOneTwoLevelsBelow : UnrelatedBehaviour
    {
    }

    [DisallowMultipleComponent]
    public class SingleBase : MonoBehaviour
    {
    }

    [DisallowMultipleComponent]
    public class SingleDerived : SingleBase
    {
    }

    [ExecuteInEditMode]
    public class EditModeBase : MonoBehaviour
    {
    }

    public class EditModeDerived : EditModeBase
    {
    }

    public class InvokeTarget : MonoBehaviour
    {
        public void Take()
        {
            Recorder.Record("Take()");
        }

        public void Take(int value)
        {
            Recorder.Record("Take(int " + value + ")");
        }

        static void TakeStatic(double value)
        {
            Recorder.Record("TakeStatic(double " + value + ")");
        }
    }
}

namespace DurozTests
{
    // The handlers of the domain's unhandled-exception event, by method name.
    public static class UnhandledCatchers
    {
        public static string Names()
        {
            System.Reflection.FieldInfo field = typeof(System.AppDomain).GetField("UnhandledException",
                System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance);
            System.Delegate handlers = field != null ? field.GetValue(System.AppDomain.CurrentDomain) as System.Delegate : null;
            if (handlers == null)
                return "";
            string names = "";
            foreach (System.Delegate handler in handlers.GetInvocationList())
                names += (names.Length == 0 ? "" : ";") + handler.Method.DeclaringType.Name + "." + handler.Method.Name;
            return names;
        }
    }
}
