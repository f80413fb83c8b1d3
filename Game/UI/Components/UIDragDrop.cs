using RivizAdudiv;

// An object the player drags with a finger or the left button: while dragged it sits under the
// drag layer, above everything; released, it joins the drop area under the pointer or goes home.
public class UIDragItem : MonoBehaviour
{
    const string RevalidateMessage = "RevalidatePanel";
    // Pointer ids above this drag: the left button (-1) and touches (0 and up).
    const int RightButton = -2;

    public GameObject dropModel;
    public Transform ownTransform;
    public Transform homeParent;
    public bool dragging;
    // An item never dragged has no home yet; a tap then leaves it where it is.
    bool hasHome;

    void Awake()
    {
        ownTransform = transform;
    }

    void Dragged(Vector2 delta)
    {
        if (UICamera.eventPointerId <= RightButton)
            return;
        if (!dragging)
        {
            dragging = true;
            homeParent = ownTransform.parent;
            hasHome = true;
            ownTransform.parent = UIDragLayer.layerRoot;
            Vector3 p = ownTransform.localPosition;
            ownTransform.localPosition = new Vector3(p.x, p.y, 0f);
            gameObject.BroadcastMessage(RevalidateMessage, SendMessageOptions.DontRequireReceiver);
            return;
        }
        ownTransform.localPosition += new Vector3(delta.x, delta.y, 0f);
    }

    // The collider is off while pressed, so the pointer's ray finds what lies below the item.
    void PressChanged(bool pressed)
    {
        dragging = false;
        Collider c = collider;
        if (c != null)
            c.enabled = !pressed;
        if (!pressed)
            SettleDrop();
    }

    public void SettleDrop()
    {
        Collider hit = UICamera.lastRayHit.collider;
        if (hit != null && hit.GetComponent<UIDropArea>() != null)
        {
            ownTransform.parent = hit.transform;
            Vector3 p = ownTransform.localPosition;
            ownTransform.localPosition = new Vector3(p.x, p.y, 0f);
        }
        else
        {
            ownTransform.parent = hasHome ? homeParent : ownTransform.parent;
        }
        RefreshTable();
        gameObject.BroadcastMessage(RevalidateMessage, SendMessageOptions.DontRequireReceiver);
    }

    public void RefreshTable()
    {
        UITableLayout table = UIUtil.FindInAncestors<UITableLayout>(gameObject);
        if (table != null)
            table.arrangePending = true;
    }
}

// Marks an object that takes dropped items as children.
public class UIDropArea : MonoBehaviour
{
}

// The parent of every object while it is dragged: the one awakened last.
public class UIDragLayer : MonoBehaviour
{
    public static Transform layerRoot;

    void Awake()
    {
        layerRoot = transform;
    }
}

// A 3D surface on which a dropped drag item becomes a placed model.
public class UIDropSpawnSurface : MonoBehaviour
{
    public bool alignToNormal;

    void DropReceived(GameObject dropped)
    {
        UIDragItem item = dropped != null ? dropped.GetComponent<UIDragItem>() : null;
        if (item == null)
            return;
        if (item.dropModel != null)
        {
            GameObject model = UIUtil.CreateChild(gameObject, item.dropModel);
            if (model != null)
            {
                RaycastHit hit = UICamera.lastRayHit;
                model.transform.position = hit.point;
                if (alignToNormal)
                    model.transform.rotation = Quaternion.LookRotation(hit.normal) * Quaternion.Euler(90f, 0f, 0f);
            }
        }
        Object.Destroy(dropped);
    }
}
