#pragma once

#include <string>

namespace platform {

// The texts the phone itself shows on its system controls (bar items, a table's delete button, the
// message composer). They follow the phone's first preferred language, not the client's text
// tables: Simplified Chinese for any Chinese language, English otherwise.
enum class SystemText { Edit, Done, Delete, Back, Cancel, Send, NewMessage, To };
const std::string& systemText(SystemText text);

}  // namespace platform
