using System;
using System.Runtime.CompilerServices;
using RivizAdudiv;

namespace DurozTests
{
    // Behaviour code's side of the binding frame's probe calls: what a converted `this` or
    // argument, or a raised exception, looks like from managed code.
    public static class FrameProbes
    {
        // `this` converted with the raising form: the transform's instance ID.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int InstanceIDOfThis(Transform self);

        // An optional argument converted with the plain form.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool ArrivesAsNull(Transform optional);

        // Raises for 0 or less before it changes anything; otherwise stores the value.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void StorePositive(int value);

        public static string ThisOf(Transform self)
        {
            try
            {
                return "id " + InstanceIDOfThis(self);
            }
            catch (Exception exception)
            {
                return exception.GetType().FullName + "|" + exception.Message;
            }
        }

        public static bool OptionalIsNull(Transform optional)
        {
            return ArrivesAsNull(optional);
        }

        public static string Store(int value)
        {
            try
            {
                StorePositive(value);
                return "stored";
            }
            catch (Exception exception)
            {
                return exception.GetType().FullName + "|" + exception.Message;
            }
        }
    }
}
