using System;

namespace Lum.Net
{
    // One master table of the registry: its holder class, its name (the class's own name, which
    // the server publishes it under), the file name made from that, and the table once loaded.
    public class MasterTableEntry
    {
        // A table file inflates to a few megabytes at most.
        public const int MaxInflatedSize = 64 << 20;

        public Type table_type;
        public string name;
        public string file_name;
        public IMsgPack table;

        public MasterTableEntry(Type tableType)
        {
            table_type = tableType;
            name = tableType.Name;
            file_name = TextUtil.HashName(name);
        }

        // Decodes a table file into table; nothing for no bytes. A file that does not decode
        // raises its error and leaves table as it was.
        public void Load(byte[] bytes)
        {
            if (bytes == null)
                return;
            table = Decode(bytes);
        }

        // A new table object from the file's bytes: deciphered under the master data key,
        // inflated, then the rows from the MessagePack array.
        public IMsgPack Decode(byte[] bytes)
        {
            if (bytes == null)
                throw new ArgumentNullException("bytes");
            byte[] packed = ZlibCodec.Inflate(SecureFile.DecryptBytes(GameConfig.MasterKeyText, bytes), MaxInflatedSize);
            return MsgPackHelper.UnpackAsType(packed, table_type);
        }
    }
}
