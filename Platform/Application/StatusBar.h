// The status bar's shown or hidden state, as the application sets it (nothing draws it here).
#pragma once

void SetStatusBarHidden(bool hidden, bool animated = false);
bool IsStatusBarHidden();

// The network activity indicator: a flag that code shows while it loads from the network.
void SetNetworkActivityIndicatorVisible(bool visible);
bool IsNetworkActivityIndicatorVisible();
