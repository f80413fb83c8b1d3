using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // The device generation, from the hardware model string.
    public enum iPhoneGeneration
    {
        Unknown = 0,
        iPhone = 1,
        iPhone3G = 2,
        iPhone3GS = 3,
        iPodTouch1Gen = 4,
        iPodTouch2Gen = 5,
        iPodTouch3Gen = 6,
        iPad1Gen = 7,
        iPhone4 = 8,
        iPodTouch4Gen = 9,
        iPad2Gen = 10,
        iPhone4S = 11,
        iPad3Gen = 12,
        iPhone5 = 13,
        iPodTouch5Gen = 14,
        iPadMini1Gen = 15,
        iPad4Gen = 16,
        iPhone5C = 17,
        iPhone5S = 18,
        iPadAir1 = 19,
        iPadMini2Gen = 20,
        iPhone6 = 21,
        iPhone6Plus = 22,
        iPhoneUnknown = 10001,
        iPadUnknown = 10002,
        iPodTouchUnknown = 10003
    }

    // Device facts, backup exclusion of files and the identifiers; wrappers of platform objects.
    public sealed class iPhone
    {
        public static extern iPhoneGeneration generation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Device backups leave the file out; failures are ignored.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetNoBackupFlag(string path);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ResetNoBackupFlag(string path);

        public static extern string vendorIdentifier
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // "" without an advertising identifier.
        public static extern string advertisingIdentifier
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool advertisingTrackingEnabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [DllImport("__Internal")]
        static extern IntPtr DurozNSObject_RetainObject(IntPtr obj);

        [DllImport("__Internal")]
        static extern void DurozNSObject_ReleaseObject(IntPtr obj);

        // A platform error, retained for the wrapper's lifetime.
        public sealed class NSError
        {
            readonly IntPtr _nativeError;

            public NSError(IntPtr nativeError)
            {
                _nativeError = nativeError;
                DurozNSObject_RetainObject(nativeError);
            }

            ~NSError()
            {
                DurozNSObject_ReleaseObject(_nativeError);
            }

            public static NSError Create(IntPtr nativeError)
            {
                return nativeError == IntPtr.Zero ? null : new NSError(nativeError);
            }

            public long code
            {
                get { return DurozNSError_Code(_nativeError); }
            }

            // Null when the platform gives no text.
            public string description
            {
                get { return Marshal.PtrToStringAnsi(DurozNSError_Description(_nativeError)); }
            }

            public string reason
            {
                get { return Marshal.PtrToStringAnsi(DurozNSError_Reason(_nativeError)); }
            }

            [DllImport("__Internal")]
            static extern long DurozNSError_Code(IntPtr errorObj);

            [DllImport("__Internal")]
            static extern IntPtr DurozNSError_Description(IntPtr errorObj);

            [DllImport("__Internal")]
            static extern IntPtr DurozNSError_Reason(IntPtr errorObj);
        }

        // A platform notification, retained for the wrapper's lifetime.
        public sealed class NSNotification
        {
            readonly IntPtr _nativeNotification;

            public NSNotification(IntPtr nativeNotification)
            {
                _nativeNotification = nativeNotification;
                DurozNSObject_RetainObject(nativeNotification);
            }

            ~NSNotification()
            {
                DurozNSObject_ReleaseObject(_nativeNotification);
            }

            public static NSNotification Create(IntPtr nativeNotification)
            {
                return nativeNotification == IntPtr.Zero ? null : new NSNotification(nativeNotification);
            }

            // Null when the platform gives no text.
            public string name
            {
                get { return Marshal.PtrToStringAnsi(DurozNSNotification_Name(_nativeNotification)); }
            }

            [DllImport("__Internal")]
            static extern IntPtr DurozNSNotification_Name(IntPtr notificationObj);
        }
    }
}
