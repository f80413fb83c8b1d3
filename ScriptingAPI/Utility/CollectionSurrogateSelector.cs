using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.Serialization;

namespace RivizAdudiv
{
    // Hands the runtime's serializer surrogates for generic lists and dictionaries.
    public class CollectionSurrogateSelector : ISurrogateSelector
    {
        public ISerializationSurrogate GetSurrogate(Type type, StreamingContext context, out ISurrogateSelector selector)
        {
            if (!type.IsGenericType)
            {
                selector = null;
                return null;
            }
            Type definition = type.GetGenericTypeDefinition();
            if (definition == typeof(List<>))
            {
                selector = this;
                return GenericListSurrogate.Shared;
            }
            if (definition == typeof(Dictionary<,>))
            {
                selector = this;
                Type surrogateType = typeof(DictionarySurrogate<,>).MakeGenericType(type.GetGenericArguments());
                return (ISerializationSurrogate)Activator.CreateInstance(surrogateType);
            }
            selector = null;
            return null;
        }

        public void ChainSelector(ISurrogateSelector selector)
        {
            throw new NotImplementedException();
        }

        public ISurrogateSelector GetNextSelector()
        {
            throw new NotImplementedException();
        }
    }

    // Writes a generic list as its count, an array of its elements and a version; reads a new list.
    public class GenericListSurrogate : ISerializationSurrogate
    {
        public static readonly GenericListSurrogate Shared = new GenericListSurrogate();

        const string kCountKey = "_size";
        const string kItemsKey = "_items";
        const string kVersionKey = "_version";

        public void GetObjectData(object obj, SerializationInfo info, StreamingContext context)
        {
            IList list = (IList)obj;
            info.AddValue(kCountKey, list.Count);
            info.AddValue(kItemsKey, ArrayFromList(list));
            info.AddValue(kVersionKey, 0);
        }

        public object SetObjectData(object obj, SerializationInfo info, StreamingContext context, ISurrogateSelector selector)
        {
            IList list = (IList)Activator.CreateInstance(obj.GetType());
            int count = info.GetInt32(kCountKey);
            if (count == 0)
                return list;
            IEnumerable items = (IEnumerable)info.GetValue(kItemsKey, typeof(IEnumerable));
            IEnumerator enumerator = items.GetEnumerator();
            for (int i = 0; i < count; ++i)
            {
                if (!enumerator.MoveNext())
                    throw new InvalidOperationException("The stored list holds fewer items than its count.");
                list.Add(enumerator.Current);
            }
            return list;
        }

        static Array ArrayFromList(IList list)
        {
            Type elementType = list.GetType().GetGenericArguments()[0];
            Array array = Array.CreateInstance(elementType, list.Count);
            list.CopyTo(array, 0);
            return array;
        }
    }
}
