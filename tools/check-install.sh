#!/bin/sh
# Checks that what cmake --install and the Debian packages put on a machine works there,
# away from the build tree:
#   1. installs build/ into a fresh prefix whose name has a space and non-ASCII letters;
#   2. checks the installed ELF files name no build path (readelf -d: only $ORIGIN), the
#      library's soname and exported symbols, and that each public header compiles alone
#      (C and C++) with the installed include folder only, and through pkg-config;
#   3. builds examples/hello-skin against the prefix and runs it headless with a scripted
#      click: it must end on the button's notification;
#   4. copies the tree to another prefix, uninstalls the first (every file of
#      install_manifest.txt) and checks nothing is left, then runs the copied updater
#      (through its bin/ link) on the ordinary road against the local update service: the
#      popup's install button starts the sample installer, so the window module was found
#      and bound to the executable's core; the copied skin viewer loads the library's movie
#      module;
#   5. builds the Debian packages, runs lintian on them, and when running as root installs
#      them, builds and runs the example against /usr, and removes them again.
# Reuses build/ (tools/build.sh); everything it makes goes to out/check-install/.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
. tools/lib/update_service.sh

tools/build.sh vexlo-updater vexlo_ui vexlo-skin-view vexlo-skin-pack vexlo_changelog \
    vexlo-update-service vexlo-sample-installer vexlo-gallery

out="$root/out/check-install"
rm -rf "$out"
mkdir -p "$out"
prefix="$out/vexlo prefix ü"
moved="$out/moved prefix é"
fail() { echo "check-install: $*" >&2; exit 1; }
step() { echo "== $*"; }

step "installing into $prefix"
cmake --install build --prefix "$prefix" > "$out/install.log"
manifest="$root/build/install_manifest.txt"
cp "$manifest" "$out/install_manifest.txt"

step "no build paths in the installed ELF files"
find "$prefix" -type f | while IFS= read -r file; do
    if [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" != '177ELF' ]; then continue; fi
    readelf -d "$file" > "$out/readelf.txt"
    # RUNPATH and RPATH may only name $ORIGIN and folders below or beside it.
    sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p' "$out/readelf.txt" | tr ':' '\n' | while IFS= read -r entry; do
        # shellcheck disable=SC2016
        case "$entry" in
            '$ORIGIN'|'$ORIGIN/'*) ;;
            *) fail "$file has the library search path '$entry'" ;;
        esac
    done
    if grep -qF "$root" "$out/readelf.txt"; then fail "$file names the build tree in its dynamic section"; fi
    printf '   %s:' "${file#"$prefix"/}"
    sed -n 's/.*(\(SONAME\|RUNPATH\|NEEDED\)).*\[\(.*\)\]$/ \1=\2/p' "$out/readelf.txt" |
        grep -v 'NEEDED=lib\(c\|m\|stdc++\|gcc_s\)\.so' | tr -d '\n'
    echo
done
soname=$(readelf -d "$prefix"/lib/libvexlo-ui.so.*.*.* | sed -n 's/.*(SONAME).*\[\(.*\)\]$/\1/p')
[ -L "$prefix/lib/$soname" ] || fail "no link $soname beside the library"
[ -L "$prefix/lib/libvexlo-ui.so" ] || fail "no libvexlo-ui.so link for the linker"
cmake -DLIBRARY="$prefix/lib/$soname" -DEXPECTED="$root/ui/api/abi/vexlo-ui.symbols" \
    -P ui/api/abi/check_symbols.cmake
echo "   soname $soname; exported symbols as in ui/api/abi/vexlo-ui.symbols"

step "each public header compiles on its own"
for header in "$prefix"/include/vexlo/ui/*.h; do
    name=vexlo/ui/$(basename "$header")
    printf '#include <%s>\nint main(void) { return 0; }\n' "$name" > "$out/header.c"
    cc -std=c99 -Wall -Wextra -Werror -pedantic -I"$prefix/include" -c "$out/header.c" -o "$out/header.o" ||
        fail "$name does not compile alone as C"
    c++ -std=c++20 -Wall -Wextra -Werror -I"$prefix/include" -x c++ -c "$out/header.c" -o "$out/header.o" ||
        fail "$name does not compile alone as C++"
done
echo "  " "$prefix"/include/vexlo/ui/*.h | sed "s#$prefix/include/##g"
printf '#include <stdio.h>\n#include <vexlo/ui/ui.h>\nint main(void) { puts(vexlo_ui_version()); return 0; }\n' \
    > "$out/version.c"
flags=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs vexlo-ui)
# pkg-config escapes the spaces of the prefix: eval reads them back.
eval "cc \"\$out/version.c\" -o \"\$out/version\" $flags"
version=$(LD_LIBRARY_PATH="$prefix/lib" "$out/version")
echo "   pkg-config: $flags -> the library says $version"

run_example() {  # BUILD-DIR [CMAKE-ARGS...]: builds the example there and runs it headless
    dir=$1; shift
    cmake -S examples/hello-skin -B "$dir" -G Ninja "$@" > "$out/example-configure.log" ||
        { cat "$out/example-configure.log"; fail "the example does not configure"; }
    cmake --build "$dir" > "$out/example-build.log" || { cat "$out/example-build.log"; fail "the example does not build"; }
    set +e
    VEXLO_DISPLAY=headless VEXLO_HEADLESS_SCRIPT="$root/examples/hello-skin/click.script" \
        timeout 60 "$dir/hello-skin" > "$out/example.log" 2>&1
    code=$?
    set -e
    if [ "$code" != 0 ] || ! grep -qx 'clicked quit' "$out/example.log"; then
        cat "$out/example.log"; fail "the example ended with $code, not on its button's notification"
    fi
    echo "   hello-skin ended on the click of its button: $(cat "$out/example.log")"
}
step "examples/hello-skin against the prefix"
run_example "$out/hello build ü" -DCMAKE_PREFIX_PATH="$prefix"

step "copying the tree to $moved, uninstalling the first"
cp -a "$prefix" "$moved"
# The manifest's last line has no line end.
while IFS= read -r file || [ -n "$file" ]; do
    rm -f "$file"
done < "$manifest"
find "$prefix" -depth -type d -empty -delete
[ ! -e "$prefix" ] || { find "$prefix"; fail "uninstalling left the files above"; }
echo "   nothing is left of $prefix"

step "the copied updater on the ordinary road"
road="$out/road"
mkdir -p "$road/files" "$road/registry" "$road/data"
cp build/tools/sample-installer/vexlo-sample-installer "$road/files/setup_2.2.0.1.exe"
sed "s#@FILES@#$road/files#g" tools/demo/ordinary-offer.json > "$road/offer.json"
build/tools/update-service/vexlo-update-service --listen 127.0.0.1:0 --offer "$road/offer.json" \
    --files "$road/files" --record "$road/requests.jsonl" > "$road/service.log" 2>&1 &
service_pid=$!
trap 'kill "$service_pid" 2>/dev/null || true' EXIT INT TERM
base=$(service_address "$road/service.log" "$service_pid") || { cat "$road/service.log"; fail "no update service"; }
set +e
(cd "$road" && VEXLO_UPDATE_SERVICE="$base" VEXLO_MACHINE_REGISTRY="$road/registry" XDG_DATA_HOME="$road/data" \
    VEXLO_INSTALLER_RECORD="$road/installer-record.txt" VEXLO_DISPLAY=headless \
    VEXLO_HEADLESS_SCRIPT="$root/tools/demo/ordinary.script" LD_DEBUG=libs LD_DEBUG_OUTPUT="$road/ld" \
    timeout 120 "$moved/bin/vexlo-updater" > "$road/updater.log" 2>&1)
code=$?
set -e
kill "$service_pid" 2>/dev/null || true
[ "$code" = 0 ] || { cat "$road/updater.log"; fail "the copied updater ended with $code"; }
[ -s "$road/installer-record.txt" ] || { cat "$road/updater.log"; fail "the copied updater's popup did not start the installer"; }
grep -qF "$moved/lib/vexlo/vexlo-updater-window.so" "$road"/ld.* || fail "the window module was not loaded from the copy"
# The executable carries the core and the module binds to it: no core file is ever looked for.
! grep -q "libvexlo-updater-core" "$road"/ld.* || fail "a core library was looked for beside the executable"
echo "   $moved/bin/vexlo-updater -> $(readlink "$moved/bin/vexlo-updater"): window module loaded from the copy and bound to the executable's core, installer started as: $(cat "$road/installer-record.txt")"

if [ -e build/vexlo-movie-gst.so ]; then
    VEXLO_DISPLAY=headless LD_DEBUG=libs LD_DEBUG_OUTPUT="$out/viewer-ld" \
        timeout 60 "$moved/bin/vexlo-skin-view" --exit-after 300 build/skin/gallery/gallery.zip > "$out/viewer.log" 2>&1 ||
        { cat "$out/viewer.log"; fail "the copied skin viewer failed"; }
    movie=$(grep -hF "init: $moved/" "$out"/viewer-ld.* | grep -o "$moved/.*vexlo-movie-gst.so" | head -n 1) ||
        fail "the copied skin viewer did not load the movie module from the copy"
    echo "   the copied skin viewer loaded $movie"
fi
rm -f "$road"/ld.* "$out"/viewer-ld.*

step "Debian packages"
tools/package.sh --lint
echo "   lintian found no errors"
if [ "$(id -u)" = 0 ]; then
    packages=$(for deb in out/packages/*.deb; do dpkg-deb -f "$deb" Package; done)
    dpkg -i out/packages/*.deb > "$out/dpkg.log"
    trap 'kill "$service_pid" 2>/dev/null || true; dpkg -P $packages > /dev/null 2>&1 || true' EXIT INT TERM
    # shellcheck disable=SC2086
    echo "   installed:" $packages
    [ "$(vexlo-skin-view --version)" = "vexlo-skin-view $version" ] || fail "vexlo-skin-view --version does not say $version"
    run_example "$out/hello build usr"
    # shellcheck disable=SC2086
    dpkg -P $packages > /dev/null
    echo "   removed again"
else
    echo "   not root: the packages were not installed"
fi
echo "check-install: all good"
