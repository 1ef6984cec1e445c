#!/usr/bin/env bash
# Set-up, build, start the demo platform on a free loopback port and open the client on it.
# Extra arguments go to the client (for example --script FILE or --language zh-Hans); paths in
# them are read from the folder this is called from. Unless they hold --location, the phone
# stands amid the demo fleet. DEMO_PORT picks the platform's port (default: a free one).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
cores=$(nproc)

if [ ! -x "$build/bin/tracker" ] || [ ! -x "$build/bin/tracker-demo-platform" ]; then
  # Measured: the two programs take about 18 minutes of one core's work without ccache.
  cpu_minutes=18
  minutes=$(((cpu_minutes + cores - 1) / cores))
  echo "First run: installing what is missing and building the client and the demo platform" \
    "in $build; about $minutes minutes on this machine's $cores cores (less with a warm ccache)."
fi
"$root/scripts/setup.sh"
# The Release build that scripts/test.sh builds and tests; ccache when installed.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$(command -v ccache || true)" >/dev/null
cmake --build "$build" -j "$cores" --target tracker tracker-demo-platform

# The phone stands amid the demo fleet (the middle of its named places) unless told otherwise.
location=(--location "$(python3 -c 'import json,sys
places = json.load(open(sys.argv[1]))["places"]
print("%.4f,%.4f" % (sum(p["lat"] for p in places) / len(places),
                     sum(p["lng"] for p in places) / len(places)))' "$root/demo/fleet.json")")
for arg in "$@"; do
  case $arg in --location | --location=*) location=() ;; esac
done

fifo_dir=$(mktemp -d)
mkfifo "$fifo_dir/out"
"$build/bin/tracker-demo-platform" --port "${DEMO_PORT:-0}" >"$fifo_dir/out" &
platform_pid=$!
cleanup() {
  kill "$platform_pid" 2>/dev/null || true
  wait "$platform_pid" 2>/dev/null || true
  rm -rf "$fifo_dir"
}
trap cleanup EXIT INT TERM

exec 3<"$fifo_dir/out"
read -r first <&3
host=${first#listening on }
echo "Demo platform on $host. Type this host into the server field, then sign in with:"
# The sign-in lines follow the first line until a blank line or a short pause.
while read -r -t 1 line <&3; do
  [ -z "$line" ] && break
  echo "  $line"
done
# The SMS mode (the sign-in screen's SMS button) opens with the deployment's password.
sms_password=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["smsModePassword"])' \
  "$root/resources/deployment.json")
echo "SMS mode password (of resources/deployment.json): $sms_password"
# The place-search page is the demo platform's too: a copy of the deployment that names it.
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); d["placeSearchHost"]=sys.argv[2]; json.dump(d,open(sys.argv[3],"w"),ensure_ascii=False)' \
  "$root/resources/deployment.json" "$host" "$fifo_dir/deployment.json"
# Keep draining the platform's output so it never blocks on a full pipe.
cat <&3 >/dev/null &

"$build/bin/tracker" --config "$fifo_dir/deployment.json" "${location[@]}" "$@"
