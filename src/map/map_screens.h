#pragma once

namespace tracker {

// Registers the map screens' controllers and the map views of the screen graph.
void registerMapScreens();

}  // namespace tracker
