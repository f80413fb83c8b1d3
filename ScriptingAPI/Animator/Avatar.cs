using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The skeleton description an animator maps its clips onto.
    public sealed class Avatar : Object
    {
        private Avatar()
        {
        }

        // The description and its human part.
        public extern bool isValid { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isHuman { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetMuscleMinMax(int muscleId, float min, float max);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetParameter(int parameterId, float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetAxisLength(int humanId);
        public Quaternion GetPreRotation(int humanId) { Quaternion value; INTERNAL_CALL_GetPreRotation(humanId, out value); return value; }
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_CALL_GetPreRotation(int humanId, out Quaternion value);
        public Quaternion GetPostRotation(int humanId) { Quaternion value; INTERNAL_CALL_GetPostRotation(humanId, out value); return value; }
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_CALL_GetPostRotation(int humanId, out Quaternion value);
        public Vector3 GetLimitSign(int humanId) { Vector3 value; INTERNAL_CALL_GetLimitSign(humanId, out value); return value; }
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_CALL_GetLimitSign(int humanId, out Vector3 value);

        public Quaternion GetZYPostQ(int humanId, Quaternion parentQ, Quaternion q) { Quaternion value; INTERNAL_CALL_GetZYPostQ(this, humanId, ref parentQ, ref q, out value); return value; }
        // A rotation, not a vector: three values could not carry the quaternion's w.
        public Quaternion GetZYRoll(int humanId, Vector3 uvw) { Quaternion value; INTERNAL_CALL_GetZYRoll(this, humanId, ref uvw, out value); return value; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_GetZYPostQ(Avatar self, int humanId, ref Quaternion parentQ, ref Quaternion q, out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_GetZYRoll(Avatar self, int humanId, ref Vector3 uvw, out Quaternion value);
    }
}
