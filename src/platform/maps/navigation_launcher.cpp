/*
 * Records each navigation hand-off in one process-wide list and writes it to the log as a line;
 * launches() reads and reset() clears that same list.
 */
#include "platform/maps/navigation_launcher.h"

#include <sstream>

#include "platform/foundation/log.h"
#include "platform/maps/map_view.h"

namespace platform {

namespace {
std::vector<NaviRequest>& records() {
  static std::vector<NaviRequest> list;
  return list;
}
}  // namespace

std::ostream& operator<<(std::ostream& out, const NaviRequest& r) {
  return out << "navigation: type " << r.naviType << " to " << formatCoordinate(r.endPoint) << " \""
             << r.endName << "\" return " << r.appScheme;
}

void NavigationLauncher::openNavigation(const NaviRequest& request) {
  records().push_back(request);
  // Past 100 entries the oldest is dropped, so the list keeps only the latest 100 hand-offs.
  if (records().size() > 100) records().erase(records().begin());
  std::ostringstream line;
  line << request;
  log(line.str());
}

const std::vector<NaviRequest>& NavigationLauncher::launches() {
  return records();
}

void NavigationLauncher::reset() {
  records().clear();
}

}  // namespace platform
