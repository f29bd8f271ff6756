#!/bin/sh
# A screen reader's client against the real programs: a private session bus with the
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
trap 'rm -rf "$work"' EXIT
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
    VEXLO_INSTALLER_RECORD="$work/installer-record.txt" VEXLO_DISPLAY=headless \
    "$build/vexlo-updater" > "$work/updater.log" 2>&1 &
updater=\$!
/usr/bin/python3 "$source/tests/accessibility/atspi_client.py" updater
updaterClient=\$?
sleep 1
kill \$updater 2>/dev/null
kill \$service 2>/dev/null
VEXLO_DISPLAY=headless "$build/vexlo-skin-view" --exit-after 60000 "$build/skin/gallery/gallery.zip" gallery_window \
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
