using System;
using System.Collections.Generic;

namespace RivizAdudiv
{
    // Reflection over behaviour classes that the engine asks for by name. Every walk over a
    // class and its bases stops at MonoBehaviour, which is never inspected itself.
    class AttributeHelperEngine
    {
        static Type[] GetRequiredComponents(Type klass)
        {
            List<Type> required = null;
            while (klass != null && klass != typeof(MonoBehaviour))
            {
                RequireComponent[] attributes = (RequireComponent[])klass.GetCustomAttributes(typeof(RequireComponent), false);
                foreach (RequireComponent attribute in attributes)
                {
                    // A direct behaviour class with one attribute answers its three slots as they are.
                    if (required == null && attributes.Length == 1 && klass.BaseType == typeof(MonoBehaviour))
                        return new Type[] { attribute.m_Type0, attribute.m_Type1, attribute.m_Type2 };
                    if (required == null)
                        required = new List<Type>();
                    if (attribute.m_Type0 != null)
                        required.Add(attribute.m_Type0);
                    if (attribute.m_Type1 != null)
                        required.Add(attribute.m_Type1);
                    if (attribute.m_Type2 != null)
                        required.Add(attribute.m_Type2);
                }
                klass = klass.BaseType;
            }
            return required == null ? null : required.ToArray();
        }

        // The class nearest MonoBehaviour that forbids a second instance on one game object.
        static Type GetParentTypeDisallowingMultipleInclusion(Type type)
        {
            Stack<Type> chain = new Stack<Type>();
            while (type != null && type != typeof(MonoBehaviour))
            {
                chain.Push(type);
                type = type.BaseType;
            }
            while (chain.Count > 0)
            {
                Type candidate = chain.Pop();
                if (candidate.GetCustomAttributes(typeof(DisallowMultipleComponent), false).Length != 0)
                    return candidate;
            }
            return null;
        }

        static bool CheckIsEditorScript(Type klass)
        {
            while (klass != null && klass != typeof(MonoBehaviour))
            {
                if (klass.GetCustomAttributes(typeof(ExecuteInEditMode), false).Length != 0)
                    return true;
                klass = klass.BaseType;
            }
            return false;
        }
    }
}
