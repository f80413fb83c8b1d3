using RivizAdudiv;

// Markers that scene and prefab objects carry; nothing looks them up.
public class EmptyBehaviour130 : MonoBehaviour
{
}

public class EmptyBehaviour131 : MonoBehaviour
{
}

public class EmptyBehaviour132 : MonoBehaviour
{
    public bool Check()
    {
        return false;
    }
}
