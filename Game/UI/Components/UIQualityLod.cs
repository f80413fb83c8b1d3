using RivizAdudiv;

// Keeps the global maximum shader level of detail at (quality level + 1) x 100.
public class UIQualityLod : MonoBehaviour
{
    public int appliedLod = 600;

    void Update()
    {
        int lod = (QualitySettings.GetQualityLevel() + 1) * 100;
        if (lod == appliedLod)
            return;
        appliedLod = lod;
        Shader.globalMaximumLOD = lod;
    }
}
