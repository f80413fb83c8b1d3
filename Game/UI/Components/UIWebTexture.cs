using System.Collections;
using RivizAdudiv;

// Downloads an image and shows it on the image widget of its object at its pixel size; a failed
// download shows nothing.
public class UIWebTexture : MonoBehaviour
{
    // On this machine, so a component left at its default reaches no other host.
    public const string DefaultAddress = "http://127.0.0.1/file/picture.png";
    const string ImageShader = "Toolkit/Widgets";

    public string address = DefaultAddress;
    public Material material;
    public Texture2D texture;

    IEnumerator Start()
    {
        WWW download = new WWW(address);
        yield return download;
        texture = string.IsNullOrEmpty(download.error) ? download.texture : null;
        UIImageWidget widget = GetComponent<UIImageWidget>();
        if (texture != null && widget != null)
        {
            Material shown = widget.GetMaterial();
            material = shown == null ? new Material(Shader.Find(ImageShader)) : new Material(shown);
            widget.SetMaterial(material);
            material.mainTexture = texture;
            widget.SnapToPixels();
        }
        download.Dispose();
    }

    void OnDestroy()
    {
        if (material != null)
            Destroy(material);
        if (texture != null)
            Destroy(texture);
    }
}
