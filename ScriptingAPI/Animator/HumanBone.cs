namespace RivizAdudiv
{
    // Which transform of a rig stands for one human bone, and its limits.
    public struct HumanBone
    {
        string m_BoneName;
        string m_HumanName;
        public HumanLimit limit;

        public string boneName
        {
            get { return m_BoneName; }
            set { m_BoneName = value; }
        }

        public string humanName
        {
            get { return m_HumanName; }
            set { m_HumanName = value; }
        }
    }
}
