using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Runs a controller's state machines on this object's hierarchy.
    public sealed class Animator : Behaviour
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int StringToHash(string name);

        public extern float speed { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int layerCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isHuman { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool applyRootMotion { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern AnimatorUpdateMode updateMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool isInManagerList { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool hasRootMotion { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool hasTransformHierarchy { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool allowConstantClipSamplingOptimization { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern AnimatorCullingMode cullingMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool logWarnings { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool fireEvents { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Vector3 deltaPosition { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Quaternion deltaRotation { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Vector3 pivotPosition { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Vector3 targetPosition { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern RuntimeAnimatorController runtimeAnimatorController { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Avatar avatar { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsControlled(Transform transform);

        // Physics-driven updates are update mode 1; turning them off goes back to mode 0.
        public bool animatePhysics
        {
            get { return updateMode == AnimatorUpdateMode.AnimatePhysics; }
            set { updateMode = value ? AnimatorUpdateMode.AnimatePhysics : AnimatorUpdateMode.Normal; }
        }

        public float GetFloat(string name) { return GetFloatString(name); }
        public float GetFloat(int id) { return GetFloatID(id); }
        public void SetFloat(string name, float value) { SetFloatString(name, value); }
        public void SetFloat(int id, float value) { SetFloatID(id, value); }
        public void SetFloat(string name, float value, float dampTime, float deltaTime) { SetFloatStringDamp(name, value, dampTime, deltaTime); }
        public void SetFloat(int id, float value, float dampTime, float deltaTime) { SetFloatIDDamp(id, value, dampTime, deltaTime); }
        public bool GetBool(string name) { return GetBoolString(name); }
        public bool GetBool(int id) { return GetBoolID(id); }
        public void SetBool(string name, bool value) { SetBoolString(name, value); }
        public void SetBool(int id, bool value) { SetBoolID(id, value); }
        public int GetInteger(string name) { return GetIntegerString(name); }
        public int GetInteger(int id) { return GetIntegerID(id); }
        public void SetInteger(string name, int value) { SetIntegerString(name, value); }
        public void SetInteger(int id, int value) { SetIntegerID(id, value); }
        public void SetTrigger(string name) { SetTriggerString(name); }
        public void SetTrigger(int id) { SetTriggerID(id); }
        public void ResetTrigger(string name) { ResetTriggerString(name); }
        public void ResetTrigger(int id) { ResetTriggerID(id); }
        public bool IsParameterControlledByCurve(string name) { return IsParameterControlledByCurveString(name); }
        public bool IsParameterControlledByCurve(int id) { return IsParameterControlledByCurveID(id); }

        // Vectors and quaternions are not controller parameters: reads give zero, writes do nothing.
        public Vector3 GetVector(string name) { return Vector3.zero; }
        public Vector3 GetVector(int id) { return Vector3.zero; }
        public void SetVector(string name, Vector3 value) { }
        public void SetVector(int id, Vector3 value) { }

        public void Play(string stateName) { Play(StringToHash(stateName), -1, float.NegativeInfinity); }
        public void Play(string stateName, int layer) { Play(StringToHash(stateName), layer, float.NegativeInfinity); }
        public void Play(string stateName, int layer, float normalizedTime) { Play(StringToHash(stateName), layer, normalizedTime); }
        public void Play(int stateNameHash) { Play(stateNameHash, -1, float.NegativeInfinity); }
        public void Play(int stateNameHash, int layer) { Play(stateNameHash, layer, float.NegativeInfinity); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Play(int stateNameHash, int layer, float normalizedTime);

        public void CrossFade(string stateName, float transitionDuration) { CrossFade(StringToHash(stateName), transitionDuration, -1, float.NegativeInfinity); }
        public void CrossFade(string stateName, float transitionDuration, int layer) { CrossFade(StringToHash(stateName), transitionDuration, layer, float.NegativeInfinity); }
        public void CrossFade(string stateName, float transitionDuration, int layer, float normalizedTime) { CrossFade(StringToHash(stateName), transitionDuration, layer, normalizedTime); }
        public void CrossFade(int stateNameHash, float transitionDuration) { CrossFade(stateNameHash, transitionDuration, -1, float.NegativeInfinity); }
        public void CrossFade(int stateNameHash, float transitionDuration, int layer) { CrossFade(stateNameHash, transitionDuration, layer, float.NegativeInfinity); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CrossFade(int stateNameHash, float transitionDuration, int layer, float normalizedTime);

        public void ForceStateNormalizedTime(float normalizedTime) { Play(0, 0, normalizedTime); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetLayerWeight(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetLayerWeight(int layerIndex, float weight);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimatorTransitionInfo GetAnimatorTransitionInfo(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsInTransition(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimationInfo[] GetCurrentAnimationClipState(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimationInfo[] GetNextAnimationClipState(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string GetLayerName(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Rebind();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetFloatString(string name, float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetFloatID(int id, float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern float GetFloatString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern float GetFloatID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetBoolString(string name, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetBoolID(int id, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern bool GetBoolString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern bool GetBoolID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetIntegerString(string name, int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetIntegerID(int id, int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern int GetIntegerString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern int GetIntegerID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetTriggerString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetTriggerID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void ResetTriggerString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void ResetTriggerID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern bool IsParameterControlledByCurveString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern bool IsParameterControlledByCurveID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetFloatStringDamp(string name, float value, float dampTime, float deltaTime);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetFloatIDDamp(int id, float value, float dampTime, float deltaTime);
    }
}
