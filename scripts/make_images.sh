#!/bin/sh
# Draws the client's pictures into resources/images with our own generator.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
c++ -std=c++17 -O1 -o "$tmp/make_images" "$root/tools/make_images/make_images.cpp" \
  $(pkg-config --cflags --libs cairo)
mkdir -p "$root/resources/images"
"$tmp/make_images" "$root/resources/images"
