// What the platform's stand-ins hold at a moment of a run, a line each, for a run file's
// "platform FILE": notification registrations, scheduled and cancelled notifications, the
// badge, the open alerts, the URLs opened, the transfers a run's "answer" answered, the mail
// composers shown, the web views (page, frame, visibility, scripts), the album's pictures, the
// offer-wall calls and the keychain's services and accounts (never its values).
#pragma once

#include <string>
#include <vector>

std::vector<std::string> PlayerRunPlatformLines();
