using System;
using System.Collections.Generic;
using RivizAdudiv;

namespace DurozTests
{
    // Drives the device plugins' and the application utilities' managed classes for the hosted
    // tests of Plugins/Device and Plugins/Utility; every answer comes back as a text.
    public static class DeviceProbe
    {
        static List<string> s_Answers = new List<string>();
        static SysAlert s_Alert;

        static string Text(string value)
        {
            return value == null ? "null" : "\"" + value + "\"";
        }

        public static string KeyInit()
        {
            bool before = KeyChainBinding.IsInitialized;
            KeyChainBinding.InitOnce("unused", 7);
            KeyChainBinding.InitOnce();
            return before + " " + KeyChainBinding.IsInitialized;
        }

        public static string KeyGet(string key) { return Text(KeyChainBinding.GetItem(key)); }
        public static string KeySet(string key, string value) { return KeyChainBinding.SetItem(key, value).ToString(); }
        public static string KeyDelete(string key) { return KeyChainBinding.DeleteItem(key).ToString(); }

        public static string PasteText(string text) { return PasteBoardPlugin.SetText(text).ToString(); }
        public static string PasteImage(string path) { return Text(PasteBoardPlugin.SetImage(path)); }
        public static string PastedText() { return Text(PasteBoardPlugin.GetText()); }

        public static void SavePhoto(string path) { PhotoAlbumPlugin.SaveFromPath(path); }
        public static string CanOpen(string url) { return SysDevice.CanOpenURL(url).ToString(); }
        public static string FreeSize() { return SysDevice.GetFreeSize().ToString(); }
        public static void ClearBadge() { LocalNotificationPlugin.ClearBadge(); }

        // The component on the named object listens; each answer is recorded with its frame.
        public static string Listen(string objectName)
        {
            s_Alert = GameObject.Find(objectName).GetComponent<SysAlert>();
            s_Alert.SetListener(delegate(int button) { s_Answers.Add(Time.frameCount + " " + button); });
            return s_Alert.Handle.ToString();
        }

        public static string AlertHandle() { // The component may be destroyed: its managed half still holds the handle.
            return (object)s_Alert != null ? s_Alert.Handle.ToString() : "none"; }

        public static void Show(string message, string button1, string button2)
        {
            s_Alert.Show2Button(message, button1, button2);
        }

        public static string TakeAnswers()
        {
            string all = string.Join(",", s_Answers.ToArray());
            s_Answers.Clear();
            return all;
        }

        public static void Forget()
        {
            s_Alert = null;
            s_Answers.Clear();
        }

        public static string IsReachable() { return NetUtil.IsReachable().ToString(); }
        public static string Language() { return AppLanguage.FromSystemLanguage() + " " + Application.systemLanguage; }

        public static void Prefixes(string textScheme, string textWeb, string imageScheme)
        {
            ExternalApp.TextSchemePrefix = textScheme;
            ExternalApp.TextWebPrefix = textWeb;
            ExternalApp.ImageSchemePrefix = imageScheme;
        }

        public static void OpenWithText(string text) { ExternalApp.OpenWithText(text); }
        public static void OpenWithTextIfInstalled(string path) { ExternalApp.OpenWithTextIfInstalled(path); }
    }
}
