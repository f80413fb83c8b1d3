using System;
using RivizAdudiv;

namespace DurozTests
{
    // Added by type only: no script of it exists before.
    public class AddedByType : MonoBehaviour
    {
    }

    // Added by name only, without a script in any loaded data.
    public class AddedByName : MonoBehaviour
    {
    }

    public static class UtilityCalls
    {
        public static void PushMatrix()
        {
            GL.PushMatrix();
        }

        public static void PopMatrix()
        {
            GL.PopMatrix();
        }

        public static RivizAdudiv.GameObject NewGameObject()
        {
            return new RivizAdudiv.GameObject();
        }

        public static RivizAdudiv.GameObject NewNamedGameObject(string name)
        {
            return new RivizAdudiv.GameObject(name);
        }

        public static RivizAdudiv.GameObject NewGameObjectWithBehaviour(string name)
        {
            return new RivizAdudiv.GameObject(name, typeof(AddedByType), null);
        }

        public static Component AddByName(RivizAdudiv.GameObject gameObject, string className)
        {
            return gameObject.AddComponent(className);
        }

        public static Component AddBehaviourByType(RivizAdudiv.GameObject gameObject)
        {
            return gameObject.AddComponent<AddedByType>();
        }

        public static Component AddCameraByType(RivizAdudiv.GameObject gameObject)
        {
            return gameObject.AddComponent(typeof(RivizAdudiv.Camera));
        }

        public static string AddToDestroyed()
        {
            RivizAdudiv.GameObject gameObject = new RivizAdudiv.GameObject("Gone");
            RivizAdudiv.Object.DestroyImmediate(gameObject, false);
            try
            {
                gameObject.AddComponent("Camera");
            }
            catch (Exception exception)
            {
                return exception.GetType().FullName + "|" + exception.Message;
            }
            return "none";
        }
    }
}
