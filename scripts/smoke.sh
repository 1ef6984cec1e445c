#!/usr/bin/env bash
# Runs the README's run command with a scripted sign-in by user name and checks it reaches Home.
# The demo platform takes a free port itself; the script is written once it has said which.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/sign_in_script.sh
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/script" "$dir/out"
mkdir "$dir/data"

DEMO_PORT=0 scripts/run.sh --script "$dir/script" --virtual-time --data-dir "$dir/data" \
  --language en >"$dir/out" 2>&1 &
run_pid=$!
exec 3<"$dir/out"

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

sign_in_script "$host" "defaults loginType" >"$dir/script"
cat <&3
wait "$run_pid"
