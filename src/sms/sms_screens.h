#pragma once

namespace tracker {

// Registers the SMS mode's screens and cells with the screen graph's registries (idempotent).
// Their graph is "sms"; its initial scene is the SMS mode's navigation stack with the gate as
// root.
void registerSMSScreens();

}  // namespace tracker
