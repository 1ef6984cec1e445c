#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace demo {

// One request parameter as it came: element name and text.
using Param = std::pair<std::string, std::string>;
using Params = std::vector<Param>;

// The actions the platform offers and the parameter elements each takes, in wire order (before
// the closing "Key" element). "SendCommandByAPP" has two accepted forms.
struct ActionDescription {
  std::string_view name;
  std::vector<std::vector<std::string_view>> forms;
};

const std::vector<ActionDescription>& catalogue();
// The action of that name, or nullptr.
const ActionDescription* findAction(std::string_view name);

// Checks the parameter names against the action's forms; on a mismatch returns a text naming the
// keys (never the values), else "".
std::string checkParams(const ActionDescription& action, const Params& params);

}  // namespace demo
