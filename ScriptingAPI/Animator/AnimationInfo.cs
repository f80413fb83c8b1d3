using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // A clip a layer plays and its share of the layer's pose.
    public struct AnimationInfo
    {
        // Filled by the engine.
#pragma warning disable 649
        private int m_ClipInstanceID;
        private float m_Weight;
#pragma warning restore 649

        // Null for a missing clip, without asking the engine.
        public AnimationClip clip { get { return m_ClipInstanceID != 0 ? ClipInstanceToScriptingObject(m_ClipInstanceID) : null; } }
        public float weight { get { return m_Weight; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern AnimationClip ClipInstanceToScriptingObject(int instanceID);
    }
}
