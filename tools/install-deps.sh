#!/bin/sh
# Installs the Debian packages the build, the tests, the benchmarks, the demo and the
# packaging (tools/package.sh, tools/check-install.sh: CPack's DEB generator calls
# dpkg-shlibdeps and file; lintian checks the packages) need.
# Idempotent: packages already present are left as they are.
set -eu

PACKAGES="
build-essential cmake pkg-config ninja-build
libcurl4-openssl-dev curl
libjsoncpp-dev
libtinyxml-dev
libminizip-dev zlib1g-dev
libinih-dev
libssl-dev openssl
libsodium-dev
libcpp-httplib-dev
libgtest-dev libgmock-dev libbenchmark-dev
libpixman-1-dev libcairo2-dev
libfreetype-dev libfontconfig-dev fonts-wqy-microhei fonts-dejavu-core
libpng-dev libgif-dev libjpeg-dev
duktape-dev
libx11-dev libxext-dev libxtst-dev libxrender-dev libxfixes-dev
xvfb x11-utils xdotool trayer xclip xterm uim-xim uim uim-data locales
xfce4-panel xfconf weston xwayland
hyperfine time
libglib2.0-dev dbus-daemon dbus-bin
libatk1.0-dev libatk-bridge2.0-dev at-spi2-core python3-pyatspi
libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-tools
lintian dpkg-dev file
"
# The skin fuzz target (tools/fuzz-skin.sh) builds with clang and its fuzzing runtime;
# they are large, so only VEXLO_FUZZ=1 asks for them.
if [ "${VEXLO_FUZZ:-0}" = "1" ]; then
    PACKAGES="$PACKAGES clang libclang-rt-14-dev"
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    SUDO=""
    if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    # shellcheck disable=SC2086
    $SUDO apt-get install -y -q --no-install-recommends $missing
fi
