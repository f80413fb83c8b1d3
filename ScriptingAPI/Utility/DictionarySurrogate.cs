using System;
using System.Collections.Generic;
using System.Runtime.Serialization;

namespace RivizAdudiv
{
    // The dictionary writes itself; reading builds a new one from its comparer and pairs, under
    // the names the runtime's dictionary writes.
    public class DictionarySurrogate<TKey, TValue> : ISerializationSurrogate
    {
        const string kComparerKey = "Comparer";
        const string kPairsKey = "KeyValuePairs";
        // Version, comparer and hash size; the pairs come fourth once the dictionary held any.
        const int kMembersWithoutPairs = 3;

        public void GetObjectData(object obj, SerializationInfo info, StreamingContext context)
        {
            ((Dictionary<TKey, TValue>)obj).GetObjectData(info, context);
        }

        public object SetObjectData(object obj, SerializationInfo info, StreamingContext context, ISurrogateSelector selector)
        {
            IEqualityComparer<TKey> comparer = (IEqualityComparer<TKey>)info.GetValue(kComparerKey, typeof(IEqualityComparer<TKey>));
            Dictionary<TKey, TValue> dictionary = new Dictionary<TKey, TValue>(comparer);
            if (info.MemberCount > kMembersWithoutPairs)
            {
                KeyValuePair<TKey, TValue>[] pairs = (KeyValuePair<TKey, TValue>[])info.GetValue(kPairsKey, typeof(KeyValuePair<TKey, TValue>[]));
                if (pairs != null)
                {
                    foreach (KeyValuePair<TKey, TValue> pair in pairs)
                        dictionary.Add(pair.Key, pair.Value);
                }
            }
            return dictionary;
        }
    }
}
