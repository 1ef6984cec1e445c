#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the scripts need, where they are missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ lld pkg-config ccache python3
  libcurl4-openssl-dev libexpat1-dev nlohmann-json3-dev libsqlite3-dev libicu-dev
  libcairo2-dev libpango1.0-dev libsodium-dev libcpp-httplib-dev libsimdjson-dev
  libgeographiclib-dev libxml2-dev libsecret-1-dev dbus-daemon
  fonts-liberation2 fonts-dejavu-core fonts-wqy-microhei
  googletest libgtest-dev libgmock-dev libbenchmark-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
