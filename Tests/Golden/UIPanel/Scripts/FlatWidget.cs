using RivizAdudiv;

namespace DurozUIPanel
{
    // The plainest widget: one quad over its unit box in its colour, drawn with the material it
    // names (its own, so enabling it keeps it).
    public class FlatWidget : UIWidget
    {
        public Material flat;

        public override Material GetMaterial()
        {
            return flat;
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
