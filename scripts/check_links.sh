#!/usr/bin/env bash
# The links of each library say what it uses: every tracker_* library that a tracker_library()
# call links must have a header included by some file of that library's folder. Prints each link
# that nothing includes, naming the library and the layer, and fails if there is one. Reads only
# the sources: no configure, no build.
set -euo pipefail
cd "$(dirname "$0")/.."

# One line per call: "NAME DIR DEP...", DIR relative to the top, tracker_* dependencies only.
calls=$(find src demo -name CMakeLists.txt -print0 | xargs -0 awk '
  FNR == 1 { here = FILENAME; sub(/\/CMakeLists\.txt$/, "", here) }
  /^[ \t]*tracker_library\(/ { inside = 1; line = "" }
  inside {
    text = $0; sub(/#.*/, "", text); line = line " " text
    if (text ~ /\)/) {
      inside = 0; sub(/^[ \t]*tracker_library\(/, "", line); sub(/\).*/, "", line)
      gsub(/\$\{CMAKE_CURRENT_SOURCE_DIR\}/, here, line)
      n = split(line, word, /[ \t]+/); out = ""
      for (i = 1; i <= n; i++)
        if (word[i] != "" && (out == "" || out ~ /^[^ ]+$/ || word[i] ~ /^tracker_/))
          out = out (out == "" ? "" : " ") word[i]
      print out
    }
  }')

# A library's headers are included by their path from src/, or from the top outside src/.
declare -A path
while read -r name dir _; do
  path[$name]=${dir#src/}
done <<<"$calls"

status=0
while read -r name dir deps; do
  included=$(grep -rhoE --include='*.cpp' --include='*.h' '^#include "[^"]+"' "$dir" || true)
  for dep in $deps; do
    [[ -n ${path[$dep]:-} ]] || { echo "$name links $dep, which no tracker_library() defines"; status=1; continue; }
    if ! grep -qF "#include \"${path[$dep]}/" <<<"$included"; then
      echo "$name links the layer ${path[$dep]} ($dep), but no file of $dir includes its headers"
      status=1
    fi
  done
done <<<"$calls"
[[ $status == 0 ]] && echo "links: every library includes each layer it links"
exit $status
