#!/bin/sh
# A screen reader's client against the real programs on an X server of their own: a private session bus with the
# desktop's accessibility bus launcher and registry, the updater against the bundled
# update service and the skin viewer on the control gallery, each read and used by
# atspi_client.py. Exit 77 (skipped) when a program it needs is missing.
# Usage: atspi_end_to_end.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
source=$2
launcher=/usr/libexec/at-spi-bus-launcher
for program in dbus-run-session "$launcher" /usr/bin/python3; do
    if ! command -v "$program" >/dev/null 2>&1 && [ ! -x "$program" ]; then
        echo "SKIP: $program is missing (tools/install-deps.sh installs it)"; exit 77
    fi
done
if ! /usr/bin/python3 -c "import pyatspi" 2>/dev/null; then
    echo "SKIP: python3-pyatspi is missing (tools/install-deps.sh installs it)"; exit 77
fi
work=$(mktemp -d)
xvfb=""
trap 'if [ -n "$xvfb" ]; then kill $xvfb 2>/dev/null; fi; rm -rf "$work"' EXIT
# The programs draw on an X server of their own (the screen 1280x800), as on a desktop;
# without Xvfb, on the headless display.
display_env="VEXLO_DISPLAY=headless"
if command -v Xvfb >/dev/null 2>&1; then
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    if [ -s "$work/display" ]; then
        display_env="DISPLAY=:$(cat "$work/display")"
    else
        echo "note: Xvfb did not start; the headless display stands in"
    fi
else
    echo "note: no Xvfb; the headless display stands in"
fi
mkdir -p "$work/files"
cp "$build/tools/sample-installer/vexlo-sample-installer" "$work/files/setup_2.2.0.1.exe"
# Slow chunks, so that the percentage rises while the client listens.
cat > "$work/offer.json" <<JSON
{"check": {"reply": {"version_number": "2.2.0.1", "version_explain": "x", "update_type": "1",
                     "file_32": "{base}/files/setup_2.2.0.1.exe"}},
 "routes": {"/files/setup_2.2.0.1.exe": {"file": "$work/files/setup_2.2.0.1.exe",
                                         "chunk_sizes": [6000], "chunk_delay_ms": 250}}}
JSON
cat > "$work/session.sh" <<SESSION
set -u
$launcher --launch-immediately &
bus=\$!
sleep 1
port=\$(( 20000 + \$\$ % 20000 ))
"$build/tools/update-service/vexlo-update-service" --listen 127.0.0.1:\$port --offer "$work/offer.json" \
    --files "$work/files" --record "$work/requests.jsonl" > "$work/service.log" 2>&1 &
service=\$!
sleep 0.5
VEXLO_UPDATE_SERVICE=http://127.0.0.1:\$port VEXLO_MACHINE_REGISTRY="$work/registry" XDG_DATA_HOME="$work/data" \
    VEXLO_INSTALLER_RECORD="$work/installer-record.txt" env $display_env \
    "$build/vexlo-updater" > "$work/updater.log" 2>&1 &
updater=\$!
/usr/bin/python3 "$source/tests/accessibility/atspi_client.py" updater
updaterClient=\$?
sleep 1
kill \$updater 2>/dev/null
kill \$service 2>/dev/null
env $display_env "$build/vexlo-skin-view" --exit-after 60000 "$build/skin/gallery/gallery.zip" gallery_window \
    > "$work/viewer.log" 2>&1 &
viewer=\$!
/usr/bin/python3 "$source/tests/accessibility/atspi_client.py" gallery
galleryClient=\$?
kill \$viewer 2>/dev/null
kill \$bus 2>/dev/null
wait
[ \$updaterClient -eq 0 ] && [ \$galleryClient -eq 0 ]
SESSION
dbus-run-session -- sh "$work/session.sh" 2>"$work/session.err"
status=$?
grep -A8 Traceback "$work/session.err"

if [ -s "$work/installer-record.txt" ]; then
    echo "ok   the sample installer started: $(head -c 200 "$work/installer-record.txt")"
else
    echo "FAIL the sample installer did not start"; cat "$work/updater.log"; status=1
fi
exit $status
