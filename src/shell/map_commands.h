#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/status.h"
#include "platform/maps/map_view.h"
#include "platform/ui/view.h"
#include "shell/command_line.h"

namespace tracker::shell {

// The map the user sees in `root`'s tree: the first visible map view, depth first; nullptr when
// none is shown.
platform::MapView* findShownMap(platform::View& root);

// The usage of the map's gestures.
inline constexpr std::string_view kMapUsage =
    "map pan LAT LNG | zoom in|out|LEVEL | span DLAT DLNG | select N|\"ID\"|user | tap [X Y]";

// A gesture on `map`; `args` are the words after "map":
//   pan LAT LNG          centre the map there (needs scrolling on)
//   zoom in|out|LEVEL    one step, or the level (map kit 3..19; system map the camera's zoom)
//   span DLAT DLNG       the region around the centre (degrees above 0)
//   select N|"ID"|user   select the annotation the dump numbers N, or the first one whose label
//                        the dump quotes as ID (a device id stays while numbers change at each
//                        refresh); `user` the user's dot
//   tap [X Y]            a tap at the point (default: the centre): the marker there gets it
// The delegate calls it causes come from the run loop afterwards. A failure says why in a
// short sentence and changes nothing.
platform::Status runMapCommand(platform::MapView& map, const std::vector<Word>& args);

// Writes the dump lines of `map` to `out`, each ending in "\n": the kind, centre (six
// decimals), span or zoom level, map type and user location; every annotation (id, subtitle or
// index, position, and the picture of its view, selected, or "not drawn" when it has no view)
// and overlay (points, first and last); then the texts of a shown bubble or pop-up within
// `root`'s tree.
void writeMapDump(const platform::MapView& map, platform::View& root, std::ostream& out);
// The same appended to a text.
void appendMapDump(const platform::MapView& map, platform::View& root, std::string& out);

}  // namespace tracker::shell
