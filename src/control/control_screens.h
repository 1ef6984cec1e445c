#pragma once

namespace tracker {

// Registers the device-control screens and cells with the screen graph's registries
// (idempotent).
void registerControlScreens();

}  // namespace tracker
