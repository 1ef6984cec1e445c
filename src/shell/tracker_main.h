#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tracker::shell {

// The whole of `tracker`: options, set-up, the script or the terminal, the exit status
// (0 every command ran and every expect held; 1 a command or expect failed; 2 the options or
// the set-up stopped the client). It ignores SIGXFSZ for the rest of the process, so a file-size
// limit makes writes fail instead of ending it.
int trackerMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tracker::shell
