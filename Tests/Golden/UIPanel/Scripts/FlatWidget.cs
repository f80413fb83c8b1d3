using RivizAdudiv;

namespace DurozUIPanel
{
    // The plainest widget: one quad over its unit box in its colour, drawn with the material it
    // names.
    public class FlatWidget : UIWidget
    {
        public Material flat;

        // Taken into the widget's transient material, as a sprite takes its atlas's, so that
        // disabling the widget unregisters it.
        public override Material GetMaterial()
        {
            if (material == null && flat != null)
                SetMaterial(flat);
            return material;
        }

        protected override void OnFillHook(UIBufferList<Vector3> positions, UIBufferList<Vector2> uvs, UIBufferList<Color32> colors)
        {
            positions.Add(new Vector3(0f, -1f, 0f));
            positions.Add(new Vector3(0f, 0f, 0f));
            positions.Add(new Vector3(1f, 0f, 0f));
            positions.Add(new Vector3(1f, -1f, 0f));
            uvs.Add(new Vector2(0f, 0f));
            uvs.Add(new Vector2(0f, 1f));
            uvs.Add(new Vector2(1f, 1f));
            uvs.Add(new Vector2(1f, 0f));
            Color32 c = color;
            for (int i = 0; i < 4; i++)
                colors.Add(c);
        }
    }
}
