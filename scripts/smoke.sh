#!/usr/bin/env bash
# Runs the README's run command with a scripted sign-in by user name and checks it reaches Home.
set -euo pipefail
cd "$(dirname "$0")/.."
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
script=$(mktemp)
data=$(mktemp -d)
trap 'rm -rf "$script" "$data"' EXIT
cat >"$script" <<TXT
tab 1
type uiTextField_Server 127.0.0.1:$port
type uiTextFileld_UserName demo
type uiTextField_Password 123456
tap uiButton_Login
wait 2
expect HomeViewController
expect Shuttle 01
defaults loginType
quit
TXT
DEMO_PORT=$port scripts/run.sh --script "$script" --virtual-time --data-dir "$data" --language en
