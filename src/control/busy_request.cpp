/*
 * Builds a request, registers it with the list paging if given, shows the shared busy indicator,
 * then starts it. A request that cannot be built returns null without showing the indicator.
 */
#include "control/busy_request.h"

#include "widgets/loading_view.h"

namespace tracker {

std::shared_ptr<WebService> sendWithIndicator(Action action, std::vector<std::string> values,
                                              std::shared_ptr<WebServiceProtocol> delegate, int tag,
                                              ListPaging* pages) {
  auto request = makeRequest(action, std::move(values), std::move(delegate), tag);
  if (!request) return nullptr;
  if (pages) pages->add(request);
  LoadingView::sharedInstance().show();
  request->getWebServiceResult(actionDescription(action).resultElement());
  return request;
}

}  // namespace tracker
