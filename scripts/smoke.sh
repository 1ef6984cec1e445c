#!/usr/bin/env bash
# Runs the README's run command with a scripted sign-in by user name and checks it reaches Home and
# that live tracking shows the distance to the phone, which run.sh places amid the demo fleet. It
# is called from another folder with relative paths, as a user may call it. The demo platform takes
# a free port itself; the script is written once it has said which.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/sign_in_script.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
mkfifo script out
mkdir data

DEMO_PORT=0 "$root/scripts/run.sh" --script script --virtual-time --data-dir data --language en \
  >out 2>&1 &
run_pid=$!
exec 3<out

host=
while IFS= read -r line <&3; do
  echo "$line"
  if [[ $line =~ ^Demo\ platform\ on\ (127\.0\.0\.1:[0-9]+)\. ]]; then
    host=${BASH_REMATCH[1]}
    break
  fi
done
if [ -z "$host" ]; then
  echo "smoke: the demo platform did not say where it listens" >&2
  wait "$run_pid" || true
  exit 1
fi

# Written in the background: a client that never opens its script must not hold the smoke up.
sign_in_script "$host" "defaults loginType" "tap uiButton_Tracking" "wait 2" \
  "expect Distance:" >script &
writer=$!
cat <&3
status=0
wait "$run_pid" || status=$?
kill "$writer" 2>/dev/null || true
exit "$status"
