#!/usr/bin/env bash
# Installs a build (default: build/) to a temporary prefix, then signs in with the installed
# client against the installed demo platform, both started from another folder, so that the
# installed programs are shown to need nothing of the source or build tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
. "$root/scripts/sign_in_script.sh"
work=$(mktemp -d)
platform_pid=""
cleanup() {
  if [ -n "$platform_pid" ]; then
    kill "$platform_pid" 2>/dev/null || true
    wait "$platform_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for program in "$prefix"/bin/*; do
  if grep -qF -e "$root" -e "$build" "$program"; then
    echo "install: $program holds a path of the source or build tree"
    exit 1
  fi
done

mkdir "$work/elsewhere"
cd "$work/elsewhere"
"$prefix/bin/tracker" --version | head -n 1 | grep -Eqx 'tracker [0-9]+\.[0-9]+\.[0-9]+'
"$prefix/bin/tracker-demo-platform" --version | head -n 1 |
  grep -Eqx 'tracker-demo-platform [0-9]+\.[0-9]+\.[0-9]+'

mkfifo "$work/platform.out"
"$prefix/bin/tracker-demo-platform" --port 0 >"$work/platform.out" &
platform_pid=$!
exec 3<"$work/platform.out"
read -r -t 60 first <&3
host=${first#listening on }
# Keep draining the platform's output so it never blocks on a full pipe.
cat <&3 >/dev/null &

sign_in_script "$host" >"$work/script"
if ! "$prefix/bin/tracker" --script "$work/script" --virtual-time --data-dir "$work/data" \
  --language en --log "$work/tracker.log" >"$work/tracker.out" 2>&1; then
  echo "install: the installed client did not sign in on the installed demo platform"
  cat "$work/tracker.out"
  exit 1
fi
echo "install: the installed programs ran from another folder"
