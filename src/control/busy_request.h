#pragma once

#include <memory>
#include <string>
#include <vector>

#include "control/list_paging.h"
#include "service/catalogue.h"
#include "service/web_service.h"

namespace tracker {

// makeRequest; when the request could be made, it is added to `pages` (when given), the busy
// indicator is shown and the request is started with the action's result element. Returns the
// request, or null (nothing shown, nothing sent) when it could not be made. Main thread only.
std::shared_ptr<WebService> sendWithIndicator(Action action, std::vector<std::string> values,
                                              std::shared_ptr<WebServiceProtocol> delegate, int tag,
                                              ListPaging* pages = nullptr);

}  // namespace tracker
