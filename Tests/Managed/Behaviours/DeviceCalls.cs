using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // Records this frame's touches from Update, as behaviour code reads them: one line per frame,
    // touches joined by "/".
    public class TouchRecorder : MonoBehaviour
    {
        void Update()
        {
            Recorder.Record(DeviceCalls.Run("touches"));
        }
    }

    // Input, sensors, the screen, movies, keyboards and device queries from behaviour code. Run
    // takes an operation and its arguments joined by "|" and answers a text; an exception
    // answers "!" with its class and message.
    public static class DeviceCalls
    {
        static readonly List<object> keyboards = new List<object>();

        static string F(float value)
        {
            return value.ToString("R", CultureInfo.InvariantCulture);
        }

        static string V(Vector2 v)
        {
            return "(" + F(v.x) + ", " + F(v.y) + ")";
        }

        static string V(Vector3 v)
        {
            return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")";
        }

        static string Q(Quaternion q)
        {
            return "(" + F(q.x) + ", " + F(q.y) + ", " + F(q.z) + ", " + F(q.w) + ")";
        }

        static string R(Rect r)
        {
            return "(" + F(r.x) + ", " + F(r.y) + ", " + F(r.width) + ", " + F(r.height) + ")";
        }

        static int I(string text)
        {
            return int.Parse(text, CultureInfo.InvariantCulture);
        }

        static float Fl(string text)
        {
            return float.Parse(text, CultureInfo.InvariantCulture);
        }

        static bool B(string text)
        {
            return text == "true";
        }

        static Color C(string[] words, int at)
        {
            Color color = new Color();
            color.r = Fl(words[at]);
            color.g = Fl(words[at + 1]);
            color.b = Fl(words[at + 2]);
            color.a = Fl(words[at + 3]);
            return color;
        }

        static string Describe(Touch t)
        {
            return t.fingerId + " " + V(t.position) + " " + V(t.rawPosition) + " " + V(t.deltaPosition) + " " + F(t.deltaTime) + " " + t.tapCount + " " + (int)t.phase;
        }

        static string Describe(iPhoneTouch t)
        {
            return t.fingerId + " " + V(t.position) + " " + V(t.deltaPosition) + " " + F(t.deltaTime) + " " + t.tapCount + " " + (int)t.phase;
        }

        static string Describe(AccelerationEvent e)
        {
            return V(e.acceleration) + " " + F(e.deltaTime);
        }

        static string Describe(LocationInfo l)
        {
            return l.timestamp.ToString("R", CultureInfo.InvariantCulture) + " " + F(l.latitude) + " " + F(l.longitude) + " " + F(l.altitude) + " " + F(l.horizontalAccuracy) + " " + F(l.verticalAccuracy);
        }

        static object Field(object target, string name)
        {
            return target.GetType().GetField(name, BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public).GetValue(target);
        }

        static string Describe(Resolution r)
        {
            return Field(r, "m_Width") + "x" + Field(r, "m_Height") + "@" + Field(r, "m_RefreshRate");
        }

        static string Text(bool value)
        {
            return value ? "true" : "false";
        }

        public static string Run(string operation)
        {
            try
            {
                return Results(operation.Split('|'));
            }
            catch (Exception exception)
            {
                return "!" + exception.GetType().Name + ": " + exception.Message;
            }
        }

        static string Results(string[] w)
        {
            switch (w[0])
            {
                // Keys, buttons and axes.
                case "key": return Text(Input.GetKey((KeyCode)I(w[1])));
                case "keydown": return Text(Input.GetKeyDown((KeyCode)I(w[1])));
                case "keyup": return Text(Input.GetKeyUp((KeyCode)I(w[1])));
                case "keyname": return Text(Input.GetKey(w[1]));
                case "keydownname": return Text(Input.GetKeyDown(w[1]));
                case "keyupname": return Text(Input.GetKeyUp(w[1]));
                case "anykey": return Text(Input.anyKey) + " " + Text(Input.anyKeyDown);
                case "axis": return F(Input.GetAxis(w[1]));
                case "axisraw": return F(Input.GetAxisRaw(w[1]));
                case "button": return Text(Input.GetButton(w[1])) + " " + Text(Input.GetButtonDown(w[1])) + " " + Text(Input.GetButtonUp(w[1]));
                case "resetaxes":
                    Input.ResetInputAxes();
                    return "";
                case "mousebutton": return Text(Input.GetMouseButton(I(w[1]))) + " " + Text(Input.GetMouseButtonDown(I(w[1]))) + " " + Text(Input.GetMouseButtonUp(I(w[1])));
                case "mouse": return V(Input.mousePosition) + " " + Text(Input.mousePresent);
                case "simulate":
                    if (w.Length > 1)
                        Input.simulateMouseWithTouches = B(w[1]);
                    return Text(Input.simulateMouseWithTouches);
                case "eatkey":
                    if (w.Length > 1)
                        Input.eatKeyPressOnTextFieldFocus = B(w[1]);
                    return Text(Input.eatKeyPressOnTextFieldFocus);
                case "cursor":
                    if (w.Length > 1)
                    {
                        Vector2 position;
                        position.x = Fl(w[1]);
                        position.y = Fl(w[2]);
                        Input.compositionCursorPos = position;
                    }
                    return V(Input.compositionCursorPos);
                case "ime":
                    if (w.Length > 1)
                        Input.imeCompositionMode = (IMECompositionMode)I(w[1]);
                    return (int)Input.imeCompositionMode + " '" + Input.compositionString + "' " + Text(Input.imeIsSelected) + " '" + Input.inputString + "'";
                case "joysticks": return Input.GetJoystickNames().Length + ":" + string.Join(",", Input.GetJoystickNames());
                case "devicepose": return Q(Input.GetRotation(I(w[1]))) + " " + V(Input.GetPosition(I(w[1])));

                // Touches.
                case "touchcount": return Input.touchCount + " " + iPhoneInput.touchCount;
                case "touch": return Describe(Input.GetTouch(I(w[1])));
                case "touches":
                {
                    Touch[] all = Input.touches;
                    string[] texts = new string[all.Length];
                    for (int i = 0; i < all.Length; i++)
                        texts[i] = Describe(all[i]);
                    return string.Join("/", texts);
                }
                case "touchesnew": return Input.touches.Length + " " + Text(object.ReferenceEquals(Input.touches, Input.touches)) + " " + iPhoneInput.touches.Length;
                case "legacytouch": return Describe(iPhoneInput.GetTouch(I(w[1])));
                case "legacytouches":
                {
                    iPhoneTouch[] all = iPhoneInput.touches;
                    string[] texts = new string[all.Length];
                    for (int i = 0; i < all.Length; i++)
                        texts[i] = Describe(all[i]) + " " + Text(all[i].positionDelta.x == all[i].deltaPosition.x && all[i].positionDelta.y == all[i].deltaPosition.y && all[i].timeDelta == all[i].deltaTime);
                    return string.Join("/", texts);
                }
                case "multitouch":
                    if (w.Length > 1)
                        Input.multiTouchEnabled = B(w[1]);
                    return Text(Input.multiTouchEnabled) + " " + Text(iPhoneInput.multiTouchEnabled);
                case "orientation": return (int)Input.deviceOrientation + " " + (int)iPhoneInput.orientation;

                // Motion.
                case "acceleration": return V(Input.acceleration) + " " + V(iPhoneInput.acceleration);
                case "accelcount": return Input.accelerationEventCount + " " + iPhoneInput.accelerationEventCount;
                case "accel": return Describe(Input.GetAccelerationEvent(I(w[1])));
                case "legacyaccel":
                {
                    iPhoneAccelerationEvent e = iPhoneInput.GetAccelerationEvent(I(w[1]));
                    return V(e.acceleration) + " " + F(e.deltaTime) + " " + F(e.timeDelta);
                }
                case "accelevents":
                {
                    AccelerationEvent[] all = Input.accelerationEvents;
                    string[] texts = new string[all.Length];
                    for (int i = 0; i < all.Length; i++)
                        texts[i] = Describe(all[i]);
                    return string.Join("/", texts) + " " + iPhoneInput.accelerationEvents.Length;
                }
                case "compensate":
                    if (w.Length > 1)
                        Input.compensateSensors = B(w[1]);
                    return Text(Input.compensateSensors);
                case "gyrosame": return Text(object.ReferenceEquals(Input.gyro, Input.gyro)) + " " + Field(Input.gyro, "m_GyroIndex");
                case "gyro":
                {
                    Gyroscope gyro = Input.gyro;
                    return V(gyro.rotationRate) + " " + V(gyro.rotationRateUnbiased) + " " + V(gyro.gravity) + " " + V(gyro.userAcceleration) + " " + Q(gyro.attitude);
                }
                case "gyroenabled":
                    if (w.Length > 1)
                        Input.gyro.enabled = B(w[1]);
                    return Text(Input.gyro.enabled) + " " + Text(Input.isGyroAvailable);
                case "gyrointerval":
                    if (w.Length > 1)
                        Input.gyro.updateInterval = Fl(w[1]);
                    return F(Input.gyro.updateInterval);

                // Location and compass.
                case "lastdata": return Describe(Input.location.lastData);
                case "lastlocation": return Describe(iPhoneInput.lastLocation);
                case "locationstart":
                    if (w.Length == 1)
                        Input.location.Start();
                    else if (w.Length == 2)
                        Input.location.Start(Fl(w[1]));
                    else
                        Input.location.Start(Fl(w[1]), Fl(w[2]));
                    return "";
                case "locationstop":
                    Input.location.Stop();
                    return "";
                case "locationstatus": return (int)Input.location.status + " " + (int)iPhoneSettings.locationServiceStatus + " " + Text(Input.location.isEnabledByUser) + " " + Text(iPhoneSettings.locationServiceEnabledByUser);
                case "settingsstart":
                    if (w.Length == 1)
                        iPhoneSettings.StartLocationServiceUpdates();
                    else
                        iPhoneSettings.StartLocationServiceUpdates(Fl(w[1]));
                    return "";
                case "settingsstop":
                    iPhoneSettings.StopLocationServiceUpdates();
                    return "";
                case "compass":
                {
                    if (w.Length > 1)
                        Input.compass.enabled = B(w[1]);
                    Compass compass = Input.compass;
                    return Text(compass.enabled) + " " + F(compass.magneticHeading) + " " + F(compass.trueHeading) + " " + F(compass.headingAccuracy) + " " + V(compass.rawVector) + " " + compass.timestamp.ToString("R", CultureInfo.InvariantCulture);
                }

                // The screen.
                case "resolutions": return Screen.resolutions.Length.ToString(CultureInfo.InvariantCulture);
                case "currentresolution": return Describe(Screen.currentResolution);
                case "setresolution":
                    Screen.SetResolution(I(w[1]), I(w[2]), B(w[3]), I(w[4]));
                    return "";
                case "screensize": return Screen.width + "x" + Screen.height + " " + F(Screen.dpi);
                case "sleep":
                    if (w.Length > 1)
                        Screen.sleepTimeout = I(w[1]);
                    return Screen.sleepTimeout + " " + Text(iPhoneSettings.screenCanDarken);
                case "candarken":
                    iPhoneSettings.screenCanDarken = B(w[1]);
                    return Screen.sleepTimeout.ToString(CultureInfo.InvariantCulture);
                case "cursor2":
                    Screen.lockCursor = B(w[1]);
                    Screen.showCursor = B(w[1]);
                    return Text(Screen.lockCursor) + " " + Text(Screen.showCursor);
                case "fullscreen":
                    if (w.Length > 1)
                        Screen.fullScreen = B(w[1]);
                    return Text(Screen.fullScreen);
                case "autorotate":
                    switch (w[1])
                    {
                        case "portrait": Screen.autorotateToPortrait = B(w[2]); break;
                        case "upsidedown": Screen.autorotateToPortraitUpsideDown = B(w[2]); break;
                        case "left": Screen.autorotateToLandscapeLeft = B(w[2]); break;
                        case "right": Screen.autorotateToLandscapeRight = B(w[2]); break;
                    }
                    return Text(Screen.autorotateToPortrait) + " " + Text(Screen.autorotateToPortraitUpsideDown) + " " + Text(Screen.autorotateToLandscapeLeft) + " " + Text(Screen.autorotateToLandscapeRight);
                case "screenorientation":
                    if (w.Length > 1)
                        Screen.orientation = (ScreenOrientation)I(w[1]);
                    return (int)Screen.orientation + " " + (int)iPhoneSettings.screenOrientation + " " + Text(iPhoneSettings.verticalOrientation);
                case "settingsorientation":
                    iPhoneSettings.screenOrientation = (iPhoneScreenOrientation)I(w[1]);
                    return "";
                case "vertical":
                    iPhoneSettings.verticalOrientation = B(w[1]);
                    return (int)Screen.orientation + " " + Text(iPhoneSettings.verticalOrientation);

                // Handheld and the older utilities.
                case "movie":
                    switch (w.Length)
                    {
                        case 2: return Text(Handheld.PlayFullScreenMovie(w[1]));
                        case 6: return Text(Handheld.PlayFullScreenMovie(w[1], C(w, 2)));
                        case 7: return Text(Handheld.PlayFullScreenMovie(w[1], C(w, 2), (FullScreenMovieControlMode)I(w[6])));
                        default: return Text(Handheld.PlayFullScreenMovie(w[1], C(w, 2), (FullScreenMovieControlMode)I(w[6]), (FullScreenMovieScalingMode)I(w[7])));
                    }
                case "utilsmovie":
                    iPhoneUtils.PlayMovie(w[1], C(w, 2), (iPhoneMovieControlMode)I(w[6]), (iPhoneMovieScalingMode)I(w[7]));
                    return "";
                case "utilsmovieurl":
                    iPhoneUtils.PlayMovieURL(w[1], C(w, 2));
                    return "";
                case "vibrate":
                    Handheld.Vibrate();
                    iPhoneUtils.Vibrate();
                    return "";
                case "display32":
                    if (w.Length > 1)
                        Handheld.use32BitDisplayBuffer = B(w[1]);
                    return Text(Handheld.use32BitDisplayBuffer);
                case "indicatorstyle":
                    Handheld.SetActivityIndicatorStyle((iOSActivityIndicatorStyle)I(w[1]));
                    return Handheld.GetActivityIndicatorStyle().ToString(CultureInfo.InvariantCulture);
                case "indicatorstart":
                    Handheld.StartActivityIndicator();
                    return "";
                case "indicatorstop":
                    Handheld.StopActivityIndicator();
                    return "";
                case "clearshadercache":
                    Handheld.ClearShaderCache();
                    return "";

                // Keyboards: "open" answers the keyboard's number for the calls after it.
                case "open":
                    keyboards.Add(w.Length == 2 ? TouchScreenKeyboard.Open(w[1])
                                                : TouchScreenKeyboard.Open(w[1], (TouchScreenKeyboardType)I(w[2]), B(w[3]), B(w[4]), B(w[5]), B(w[6]), w[7]));
                    return (keyboards.Count - 1).ToString(CultureInfo.InvariantCulture);
                case "legacyopen":
                    keyboards.Add(w.Length == 2 ? iPhoneKeyboard.Open(w[1])
                                                : iPhoneKeyboard.Open(w[1], (iPhoneKeyboardType)I(w[2]), B(w[3]), B(w[4]), B(w[5]), B(w[6]), w[7]));
                    return (keyboards.Count - 1).ToString(CultureInfo.InvariantCulture);
                case "keyboard":
                {
                    object keyboard = keyboards[I(w[1])];
                    TouchScreenKeyboard current = keyboard as TouchScreenKeyboard;
                    if (current != null)
                        return "'" + current.text + "' " + Text(current.active) + " " + Text(current.done) + " " + Text(current.wasCanceled);
                    iPhoneKeyboard legacy = (iPhoneKeyboard)keyboard;
                    return "'" + legacy.text + "' " + Text(legacy.active) + " " + Text(legacy.done);
                }
                case "keyboardtext":
                {
                    object keyboard = keyboards[I(w[1])];
                    if (keyboard is TouchScreenKeyboard)
                        ((TouchScreenKeyboard)keyboard).text = w[2];
                    else
                        ((iPhoneKeyboard)keyboard).text = w[2];
                    return "";
                }
                case "keyboardactive":
                {
                    object keyboard = keyboards[I(w[1])];
                    if (keyboard is TouchScreenKeyboard)
                        ((TouchScreenKeyboard)keyboard).active = B(w[2]);
                    else
                        ((iPhoneKeyboard)keyboard).active = B(w[2]);
                    return "";
                }
                case "destroy":
                {
                    object keyboard = keyboards[I(w[1])];
                    keyboard.GetType().GetMethod("Destroy", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(keyboard, null);
                    return "";
                }
                case "forget":
                    keyboards.Clear();
                    return "";
                case "keyboardstatic": return R(TouchScreenKeyboard.area) + " " + R(iPhoneKeyboard.area) + " " + Text(TouchScreenKeyboard.visible) + " " + Text(iPhoneKeyboard.visible);
                case "hideinput":
                    TouchScreenKeyboard.hideInput = B(w[1]);
                    return Text(TouchScreenKeyboard.hideInput) + " " + Text(iPhoneKeyboard.hideInput);
                case "haswascanceled": return Text(typeof(iPhoneKeyboard).GetProperty("wasCanceled") != null) + " " + Text(typeof(TouchScreenKeyboard).GetProperty("wasCanceled") != null);

                // Device queries.
                case "generation": return (int)iPhone.generation + " " + (int)iPhoneSettings.generation;
                case "nobackup":
                    if (B(w[1]))
                        iPhone.SetNoBackupFlag(w[2]);
                    else
                        iPhone.ResetNoBackupFlag(w[2]);
                    return "";
                case "nserror": return Text(iPhone.NSError.Create(IntPtr.Zero) == null) + " " + Text(iPhone.NSNotification.Create(IntPtr.Zero) == null);
                case "nserrorof":
                {
                    iPhone.NSError error = iPhone.NSError.Create(new IntPtr(long.Parse(w[1], CultureInfo.InvariantCulture)));
                    return error.code + " '" + error.description + "' '" + error.reason + "'";
                }
                case "notificationof": return iPhone.NSNotification.Create(new IntPtr(long.Parse(w[1], CultureInfo.InvariantCulture))).name;
                case "reachability": return ((int)iPhoneSettings.internetReachability).ToString(CultureInfo.InvariantCulture);
                case "deviceids": return iPhoneSettings.uniqueIdentifier + " " + iPhone.vendorIdentifier + " '" + iPhone.advertisingIdentifier + "' " + Text(iPhone.advertisingTrackingEnabled);
                case "devicetexts": return iPhoneSettings.name + "|" + iPhoneSettings.model + "|" + iPhoneSettings.systemName + "|" + iPhoneSettings.systemVersion;
            }
            throw new ArgumentException("unknown operation " + w[0]);
        }
    }
}
