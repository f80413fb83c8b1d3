using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Column by column: element (row r, column c) is float r + 4c; the translation is 12 to 14.
    public struct Matrix4x4
    {
        public float m00;
        public float m10;
        public float m20;
        public float m30;
        public float m01;
        public float m11;
        public float m21;
        public float m31;
        public float m02;
        public float m12;
        public float m22;
        public float m32;
        public float m03;
        public float m13;
        public float m23;
        public float m33;

        // True when every element is within 1e-5 of the identity's.
        public extern bool isIdentity
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

        // The field of view is vertical, in degrees.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);

        // A singular matrix gives zeros.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Matrix4x4 INTERNAL_CALL_Inverse(ref Matrix4x4 m);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Matrix4x4 INTERNAL_CALL_Transpose(ref Matrix4x4 m);

        // False for a singular matrix, with dest all zeros.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Invert(ref Matrix4x4 inMatrix, out Matrix4x4 dest);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Matrix4x4 INTERNAL_CALL_TRS(ref Vector3 pos, ref Quaternion q, ref Vector3 s);
    }
}
