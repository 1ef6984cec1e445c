#pragma once

#include <memory>
#include <string>

#include "service/web_service.h"

namespace tracker {

// What the screens that send commands through the platform share. Main thread only.

// "SendCommandByAPP" form A for the selected device ("SN" empty, "Paramter" as given, "DeviceID",
// "SN" "0", "CommandType"), tag `tag`, result element "SendCommandByAPPResult"; shows the busy
// indicator. The parameter goes out as typed; it is never logged.
void sendCommandByApp(const std::string& commandType, const std::string& parameter,
                      std::shared_ptr<WebServiceProtocol> delegate, int tag);

// "GetResponse" for `commandId` with the settings "timeZone", the command poll's tag; the busy
// indicator is left as it is.
void askCommandResponse(const std::string& commandId, std::shared_ptr<WebServiceProtocol> delegate);

// A plain alert: no title, the localized `messageKey`, the single button "confirm", no delegate.
void showCommandAlert(const std::string& messageKey);
// A toast of the localized `messageKey`, 50 points above the bottom, for `duration` seconds.
void showCommandToast(const std::string& messageKey, double duration);

}  // namespace tracker
