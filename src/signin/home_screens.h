#pragma once

namespace tracker {

// Registers the controller and cell classes of the main tab bar, the home menu, the device list
// and the account details with the screen graph's registries (idempotent).
void registerHomeScreens();

}  // namespace tracker
