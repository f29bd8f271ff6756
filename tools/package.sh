#!/bin/sh
# Builds the Debian packages of the updater, the UI library and the skin viewer into
# out/packages/ from the normal build (build/), with CPack's DEB generator:
#   vexlo-updater, libvexlo-uiN, libvexlo-ui-dev, vexlo-skin-view
# Their dependencies come from dpkg-shlibdeps (dpkg-dev), the rest from cmake/Packaging.cmake.
#   tools/package.sh            build what is needed, then package
#   tools/package.sh --lint     and run lintian on them (fails on any error)
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)

# Building the library builds its movie module (where GStreamer was found).
tools/build.sh vexlo-updater vexlo_ui vexlo-skin-view vexlo-skin-pack vexlo_changelog

out="$root/out/packages"
rm -rf "$out"
mkdir -p "$out"
(cd build && cpack -G DEB -B "$out" > "$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
rm -rf "$out/_CPack_Packages"
ls "$out"/*.deb

if [ "${1:-}" = "--lint" ]; then
    # --fail-on error: warnings (no manual page, for one) are reported, not fatal.
    lintian --fail-on error "$out"/*.deb
fi
