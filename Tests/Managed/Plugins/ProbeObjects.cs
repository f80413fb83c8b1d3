using RivizAdudiv;

namespace DurozTests
{
    // Scene building for the probes.
    public static class ProbeObjects
    {
        public static GameObject Child(string name, GameObject parent)
        {
            GameObject go = new GameObject(name);
            if (parent != null)
                go.transform.parent = parent.transform;
            return go;
        }
    }
}
