using System;
using System.Globalization;
using System.Reflection;
using System.Security;
using System.Text;

namespace RivizAdudiv
{
    // The web player's sandbox checks. This player has no sandbox: policies are granted at once
    // and nothing is loaded through it.
    internal sealed class WebSecurity
    {
        const int KeyByteCount = 8;

        public static bool PrefetchSocketPolicy(string ip, int atPort)
        {
            return true;
        }

        public static bool PrefetchSocketPolicy(string ip, int atPort, int timeout)
        {
            return true;
        }

        public static Assembly LoadAndVerifyAssembly(byte[] assemblyData)
        {
            return null;
        }

        public static Assembly LoadAndVerifyAssembly(byte[] assemblyData, string authorizationKey)
        {
            return null;
        }

        public static object LoadSecureValue(string key)
        {
            return null;
        }

        // A static method of a type outside the player, by name; a missing type or method is
        // refused as a security violation.
        public static MethodInfo FindExternalMethod(string typeName, string methodName)
        {
            Type type = typeName != null ? Type.GetType(typeName) : null;
            if (type == null)
                throw new SecurityException("The type " + typeName + " cannot be found.");
            MethodInfo method = methodName != null ? type.GetMethod(methodName, BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic) : null;
            if (method == null)
                throw new SecurityException("The method " + methodName + " of " + typeName + " cannot be found.");
            return method;
        }

        // The first eight bytes as hexadecimal digits; empty for fewer.
        public static string FormatKey(byte[] bytes)
        {
            if (bytes == null || bytes.Length < KeyByteCount)
                return "";
            StringBuilder text = new StringBuilder(KeyByteCount * 2);
            for (int i = 0; i < KeyByteCount; i++)
                text.Append(bytes[i].ToString("x2", CultureInfo.InvariantCulture));
            return text.ToString();
        }
    }
}
