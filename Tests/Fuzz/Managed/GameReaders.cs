using System;
using System.Collections.Generic;
using System.IO;

namespace DurozFuzz
{
    // The game's readers of outside data, one entry per fuzz target (Tests/Fuzz/*Fuzzer.cpp says
    // each input's form). The readers raise on data they refuse; that is their answer, and the
    // entry keeps it. An exception of a kind that shows a fault of the reader itself (a null
    // dereference, an exhausted stack or memory) leaves the entry, and the target takes it for
    // a finding.
    public static class GameReaders
    {
        const int ReplyCommand = 17;

        static readonly string TablePath = Path.Combine(Path.GetTempPath(), "duroz-fuzz-settings-" + System.Diagnostics.Process.GetCurrentProcess().Id);

        static bool IsRefusal(Exception error)
        {
            return !(error is NullReferenceException || error is OutOfMemoryException || error is InsufficientExecutionStackException ||
                     error is StackOverflowException || error is AccessViolationException);
        }

        static readonly bool Verbose = Environment.GetEnvironmentVariable("DUROZ_FUZZ_VERBOSE") != null;

        // Why the reader refused the input, for whoever looks at a corpus.
        static int Refused(Exception error)
        {
            if (Verbose)
                Console.Error.WriteLine("fuzz: refused with " + error.GetType().Name + ": " + error.Message);
            return 1;
        }

        static byte[] Payload(byte[] input, int header)
        {
            byte[] payload = new byte[input.Length - header];
            Array.Copy(input, header, payload, 0, payload.Length);
            return payload;
        }

        static byte[] Masked(byte[] bytes)
        {
            for (int i = 0; i < bytes.Length; i++)
                bytes[i] ^= ResponseCodec.ReplyMask;
            return bytes;
        }

        // 0 read, 1 refused.
        public static int MsgPackReply(byte[] input)
        {
            byte[] data = Payload(input, 2);
            try
            {
                switch (input[0] % 3)
                {
                    case 0:
                        new LumNetResponse((LumNetCommand)ReplyCommand, Masked(ZlibCodec.Compress(data)));
                        break;
                    case 1:
                        new LumNetResponse((LumNetCommand)ReplyCommand, data);
                        break;
                    default:
                        IMsgPack record = LumNetMsgFactory.CreateKnown(LumNetMsgFactory.ParseCode(input[1]));
                        if (record == null)
                            return 1;
                        // The stored form: a flag byte of 0, then the data, all masked.
                        byte[] message = new byte[data.Length + 1];
                        Array.Copy(data, 0, message, 1, data.Length);
                        MsgPackHelper.DecodeAsType(Masked(message), record.GetType());
                        break;
                }
                return 0;
            }
            catch (Exception error) when (IsRefusal(error))
            {
                return Refused(error);
            }
        }

        public static int SettingsTable(byte[] input)
        {
            byte[] data = Payload(input, 1);
            try
            {
                byte[] body = data;
                if (input[0] % 2 == 0)
                {
                    SecureFile.WriteText(ZlibCodec.Compress(data), GameConfig.MasterKeyText, TablePath);
                    body = File.ReadAllBytes(TablePath);
                }
                NetSettings.DecodeTable(body).FindForApp();
                return 0;
            }
            catch (Exception error) when (IsRefusal(error))
            {
                return Refused(error);
            }
        }

        public static int SavedQueue(byte[] input)
        {
            byte[] data = Payload(input, 1);
            try
            {
                byte[] file = input[0] % 2 == 0 ? CryptoUtil.DesEncrypt(System.Text.Encoding.UTF8.GetBytes(GameConfig.QueueKeyText), data) : data;
                foreach (LumNetRequest request in LumRequestManager.ReadSavedQueue(file))
                    request.ToLogString();
                return 0;
            }
            catch (Exception error) when (IsRefusal(error))
            {
                return Refused(error);
            }
        }
    }
}
