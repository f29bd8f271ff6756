#!/bin/sh
# The main job for a newcomer: installs what is needed, builds, and runs the updater
# against the bundled local update service, once for each road a user can meet:
#   ordinary  - a newer version: the popup downloads with a percentage line and offers to
#               install; its frames are written as PNG pictures
#   forced    - a forced update: downloaded silently and started with "/s"
#   signed    - the forced update with a signing key: the service signs the installer,
#               the updater checks the signature and starts it
#   tampered  - the same, with one byte of the installer changed after it was signed:
#               the updater refuses it while it downloads, starts nothing and leaves
#               nothing of it in the Update folder
#   current   - nothing newer: the updater ends at once and shows nothing
# and then renders the control gallery (skin/gallery/) with the skin viewer: one PNG per
# family page of its gallery window in out/demo/gallery/.
# Everything it makes goes to out/demo/.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
. tools/lib/update_service.sh

tools/install-deps.sh
tools/build.sh vexlo-updater vexlo-update-service vexlo-sample-installer vexlo-sign-installer vexlo-skin-view vexlo-gallery

out="$root/out/demo"
rm -rf "$out"
mkdir -p "$out"

service="$root/build/tools/update-service/vexlo-update-service"
updater="$root/build/vexlo-updater"
installer="$root/build/tools/sample-installer/vexlo-sample-installer"
signer="$root/build/tools/sign-installer/vexlo-sign-installer"

# The signing key of the signed roads: the service signs with the private half, the
# updater is given the public half (as a build would carry it with -DVEXLO_INSTALLER_PUBLIC_KEY).
mkdir -p "$out/keys"
public_key=$("$signer" keygen "$out/keys/installer-key.pem")

service_pid=""
stop_service() {
    if [ -n "$service_pid" ]; then kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; fi
    service_pid=""
}
trap stop_service EXIT INT TERM

# run_road NAME OFFER-FILE [signed|tampered]: starts the service with that offer and runs
# the updater once; signed roads give the updater the public key and the service the
# private one, and a tampered road changes one byte of the installer once it is signed.
run_road() {
    name=$1
    signing=${3:-}
    dir="$out/$name"
    mkdir -p "$dir/files" "$dir/registry" "$dir/data" "$dir/frames"
    cp "$installer" "$dir/files/setup_2.2.0.1.exe"
    sed "s#@FILES@#$dir/files#g" "$2" > "$dir/offer.json"
    sign_option=""; key_setting=""
    if [ -n "$signing" ]; then
        sign_option="--sign-key $out/keys/installer-key.pem"
        key_setting="$public_key"
    fi
    # shellcheck disable=SC2086
    "$service" --listen 127.0.0.1:0 --offer "$dir/offer.json" --files "$dir/files" --record "$dir/requests.jsonl" \
        $sign_option > "$dir/service.log" 2>&1 &
    service_pid=$!
    if ! base=$(service_address "$dir/service.log" "$service_pid"); then
        echo "the update service did not start"; cat "$dir/service.log"; exit 1
    fi
    if [ "$signing" = tampered ]; then
        # As if changed on the way: the first byte of the served installer, after signing.
        printf '\001' | dd of="$dir/files/setup_2.2.0.1.exe" bs=1 count=1 conv=notrunc 2>/dev/null
    fi

    set +e
    (cd "$dir" && VEXLO_INSTALLER_PUBLIC_KEY="$key_setting" VEXLO_UPDATE_SERVICE="$base" VEXLO_MACHINE_REGISTRY="$dir/registry" XDG_DATA_HOME="$dir/data" \
        VEXLO_INSTALLER_RECORD="$dir/installer-record.txt" VEXLO_DISPLAY=headless VEXLO_FRAMES="$dir/frames" \
        VEXLO_HEADLESS_SCRIPT="$root/tools/demo/$name.script" \
        timeout 120 "$updater" > "$dir/updater.log" 2>&1)
    code=$?
    set -e
    stop_service

    echo "== $name road: the updater ended with exit code $code"
    if [ -n "$signing" ]; then
        echo "   the updater checked the installer with the key $public_key"
        if [ -e "$dir/data/Vexlo/Update/setup_2.2.0.1.exe" ]; then
            echo "   the download is kept in the Update folder"
        else
            echo "   nothing of the download is left in the Update folder"
        fi
    fi
    echo "   requests it made:"
    sed -n 's/.*"method":"\([A-Z]*\)","target":"\([^"]*\)".*/     \1 \2/p' "$dir/requests.jsonl"
    if [ -s "$dir/installer-record.txt" ]; then
        echo "   installer started as:"
        sed 's/^/     /' "$dir/installer-record.txt"
    else
        echo "   no installer was started"
    fi
    frames=$(ls "$dir/frames" | wc -l)
    if [ "$frames" -gt 0 ]; then
        echo "   $frames frame(s) of what it showed, in $dir/frames:"
        ls "$dir/frames" | sed 's/^/     /' | tail -n 8
    else
        echo "   it showed nothing"
    fi
}

run_road ordinary tools/demo/ordinary-offer.json
run_road forced tools/demo/forced-offer.json
run_road signed tools/demo/forced-offer.json signed
run_road tampered tools/demo/forced-offer.json tampered
run_road current tools/demo/current-offer.json

# The control gallery: its one window on the headless display, once per family page (a
# scripted click on the page's row in the list); the last frame of each run is kept under
# the page's name. The window is centred on the 1920 by 1080 screen, at 580,260.
gallery="$out/gallery"
mkdir -p "$gallery"
row=0
for page in buttons fields lists files values pager; do
    frames="$gallery/frames-$page"
    mkdir -p "$frames"
    printf 'at 700 click 680 %d\nat 800 move 1900 1070\n' $((260 + 106 + 34 * row)) > "$gallery/$page.script"
    VEXLO_DISPLAY=headless VEXLO_FRAMES="$frames" VEXLO_HEADLESS_SCRIPT="$gallery/$page.script" \
        timeout 60 "$root/build/vexlo-skin-view" --exit-after 1200 "$root/build/skin/gallery/gallery.zip" gallery_window \
        > "$gallery/$page.log" 2>&1
    last=$(ls "$frames" | tail -n 1)
    cp "$frames/$last" "$gallery/$page.png"
    rm -rf "$frames" "$gallery/$page.script"
    row=$((row + 1))
done
echo "== control gallery: one picture per family page in $gallery:"
ls "$gallery" | grep '\.png$' | sed 's/^/     /'
echo "   On a desktop: build/vexlo-skin-view build/skin/gallery/gallery.zip gallery_window"
echo "Everything is under $out"
