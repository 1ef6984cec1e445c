/*
 * Lets a screen hide the busy indicator on a request error and hand itself out as a request
 * delegate that shares ownership of its Object.
 */
#include "widgets/request_screen.h"

#include "platform/ui/object.h"
#include "widgets/loading_view.h"

namespace tracker {

void RequestScreen::WebServiceGetError(WebService&, const std::string&) {
  LoadingView::sharedInstance().hidden();
}

std::shared_ptr<WebServiceProtocol> RequestScreen::self() {
  // A reference dynamic_cast throws std::bad_cast when the screen is not a platform::Object.
  auto& object = dynamic_cast<platform::Object&>(*this);
  // The aliasing constructor shares ownership of the Object but points at this delegate part.
  return std::shared_ptr<WebServiceProtocol>(object.shared_from_this(), this);
}

}  // namespace tracker
