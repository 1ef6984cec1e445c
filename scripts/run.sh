#!/usr/bin/env bash
# Set-up, build, start the demo platform on a free loopback port and open the client on it.
# Extra arguments go to the client (for example --script FILE or --language zh-Hans).
# DEMO_PORT picks the platform's port (default: a free one).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# The Release build that scripts/test.sh builds and tests; ccache when installed.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$(command -v ccache || true)" >/dev/null
cmake --build build -j "$(nproc)" --target tracker tracker-demo-platform

fifo_dir=$(mktemp -d)
mkfifo "$fifo_dir/out"
build/bin/tracker-demo-platform --port "${DEMO_PORT:-0}" >"$fifo_dir/out" &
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
  resources/deployment.json)
echo "SMS mode password (of resources/deployment.json): $sms_password"
# The place-search page is the demo platform's too: a copy of the deployment that names it.
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); d["placeSearchHost"]=sys.argv[2]; json.dump(d,open(sys.argv[3],"w"),ensure_ascii=False)' \
  resources/deployment.json "$host" "$fifo_dir/deployment.json"
# Keep draining the platform's output so it never blocks on a full pipe.
cat <&3 >/dev/null &

build/bin/tracker --config "$fifo_dir/deployment.json" "$@"
