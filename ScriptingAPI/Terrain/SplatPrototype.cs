namespace RivizAdudiv
{
    // A texture layer of a terrain and how it tiles.
    public sealed class SplatPrototype
    {
        Texture2D m_Texture;
        Texture2D m_NormalMap;
        Vector2 m_TileSize = new Vector2(15.0f, 15.0f);
        Vector2 m_TileOffset = new Vector2(0.0f, 0.0f);

        public Texture2D texture { get { return m_Texture; } set { m_Texture = value; } }
        public Texture2D normalMap { get { return m_NormalMap; } set { m_NormalMap = value; } }
        public Vector2 tileSize { get { return m_TileSize; } set { m_TileSize = value; } }
        public Vector2 tileOffset { get { return m_TileOffset; } set { m_TileOffset = value; } }
    }
}
