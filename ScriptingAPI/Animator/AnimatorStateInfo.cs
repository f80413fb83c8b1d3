namespace RivizAdudiv
{
    // What a layer's current or next state reports: its hashes, time and loop flag.
    public struct AnimatorStateInfo
    {
        // Filled by the engine.
#pragma warning disable 649
        private int m_Name;
        private int m_Path;
        private float m_NormalizedTime;
        private float m_Length;
        private int m_Tag;
        private int m_Loop;
#pragma warning restore 649

        // The hash of the state's full path ("Layer.State").
        public int nameHash { get { return m_Path; } }
        public float normalizedTime { get { return m_NormalizedTime; } }
        public float length { get { return m_Length; } }
        public int tagHash { get { return m_Tag; } }
        public bool loop { get { return m_Loop != 0; } }

        // True for the state's own name and for its full path.
        public bool IsName(string name)
        {
            int hash = Animator.StringToHash(name);
            return hash == m_Name || hash == m_Path;
        }

        public bool IsTag(string tag)
        {
            return Animator.StringToHash(tag) == m_Tag;
        }
    }
}
