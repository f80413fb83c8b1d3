namespace RivizAdudiv
{
    // A kind of grass or small object painted over a terrain.
    public sealed class DetailPrototype
    {
        GameObject m_Prototype;
        Texture2D m_PrototypeTexture;
        Color m_HealthyColor = new Color(0.2627451f, 0.9764706f, 0.16470589f, 1.0f);
        Color m_DryColor = new Color(0.8039216f, 0.7372549f, 0.101960786f, 1.0f);
        float m_MinWidth = 1.0f;
        float m_MaxWidth = 2.0f;
        float m_MinHeight = 1.0f;
        float m_MaxHeight = 2.0f;
        float m_NoiseSpread = 0.1f;
        float m_BendFactor = 0.1f;
        int m_RenderMode = 2;
        int m_UsePrototypeMesh;

        public GameObject prototype { get { return m_Prototype; } set { m_Prototype = value; } }
        public Texture2D prototypeTexture { get { return m_PrototypeTexture; } set { m_PrototypeTexture = value; } }
        public float minWidth { get { return m_MinWidth; } set { m_MinWidth = value; } }
        public float maxWidth { get { return m_MaxWidth; } set { m_MaxWidth = value; } }
        public float minHeight { get { return m_MinHeight; } set { m_MinHeight = value; } }
        public float maxHeight { get { return m_MaxHeight; } set { m_MaxHeight = value; } }
        public float noiseSpread { get { return m_NoiseSpread; } set { m_NoiseSpread = value; } }
        public float bendFactor { get { return m_BendFactor; } set { m_BendFactor = value; } }
        public Color healthyColor { get { return m_HealthyColor; } set { m_HealthyColor = value; } }
        public Color dryColor { get { return m_DryColor; } set { m_DryColor = value; } }
        public DetailRenderMode renderMode { get { return (DetailRenderMode)m_RenderMode; } set { m_RenderMode = (int)value; } }
        public bool usePrototypeMesh { get { return m_UsePrototypeMesh != 0; } set { m_UsePrototypeMesh = value ? 1 : 0; } }
    }
}
