#!/usr/bin/env bash
# Resident memory of kivo against the test stand-in of the community server (kivo-bench-community-server), run as a
# person runs it: from a folder of its own outside the repository, on an X server of its own at 1280 x 800, the browser
# open on the community simulations. With a list (list-distinct: 105,000 entries of 63 MiB whose 17-level names share
# no folder; list-shared: the same names branching in two at each level), the figures are taken at the start, whose
# list is empty, after the first list in the gallery view (a Refresh), in the table view and after each further
# Refresh; with download, in the table view after opening the one entry, of 1,023 MiB.
# Prints VmHWM (peak since the last step) and VmRSS per step, at the end the highest peak and how far it and the last
# resident size lie above the start, and leaves screenshots in the folder it names.
# Arguments: list-distinct | list-shared | download (default list-distinct), refreshes (default 10), X display (default 120).
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-list-distinct}" refreshes="${2:-10}" display="${3:-120}"
build="$PWD/build"
work="$(mktemp -d /tmp/kivo-browser-bench.XXXXXX)"
mkdir -p "$work/settings" "$work/data" "$work/run" "$work/runtime"
chmod 700 "$work/runtime"
# A hard link where it can: kivo finds its resources beside the path it was started from.
ln "$build/source/Apps/Kivo/kivo" "$work/kivo" 2> /dev/null || cp "$build/source/Apps/Kivo/kivo" "$work/"
cp -r "$build/source/Apps/Kivo/resources" "$work/"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  # The screenshots stay; the copy of the program goes.
  rm -rf "$work/kivo" "$work/resources" "$work/runtime"
}
trap cleanup EXIT

"$build/bench/resource_tree/kivo-bench-community-server" "$mode" > "$work/server.txt" &
server=$!
pids+=($server)
for _ in $(seq 1 600); do
  [ "$(wc -l < "$work/server.txt")" -ge 2 ] && break
  sleep 0.1
done
address="$(sed -n 1p "$work/server.txt")"
cp "$(sed -n 2p "$work/server.txt")" "$work/resources/ca-bundle.crt"
gallery_view=1
[ "$mode" = download ] && gallery_view=0
browser_layout='[Window][Browser]\nPos=8,30\nSize=937,762\nCollapsed=0\n'
cat > "$work/settings/settings.json" << SETTINGS
{"settings.server url":"$address","windows.browser.first start":"0","windows.browser.active":"1","windows.browser.state":0,
"windows.browser.gallery view":"$gallery_view","windows.browser.resource type":0,"windows.browser.workspace type":0,"windows.browser.workspace":0,
"windows.documentation.active":"0","controllers.main loop.save on exit":"0","gui.imgui settings":"$browser_layout"}
SETTINGS

Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp -noreset 2> "$work/xvfb.log" &
pids+=($!)
sleep 1
export DISPLAY=":$display"
(cd "$work/run" && KIVO_SETTINGS_DIR="$work/settings" KIVO_DATA_DIR="$work/data" XDG_RUNTIME_DIR="$work/runtime" \
  VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json exec "$work/kivo" > "$work/kivo.txt" 2>&1) &
kivo=$!
pids+=($kivo)

mib() {
  awk -v key="$1" '$1 == key":" { printf "%.0f", $2 / 1024 }' "/proc/$kivo/status"
}
# A step has ended when the resident size has stayed within 8 MiB for 6 s, but not before 15 s: the request, the
# reading of the reply and the trees take several seconds, with pauses between them.
settle() {
  local last=0 same=0 waited=0
  while [ "$same" -lt 12 ] || [ "$waited" -lt 30 ]; do
    sleep 0.5
    waited=$((waited + 1))
    local now
    now="$(mib VmRSS)"
    if [ $((now - last)) -lt 8 ] && [ $((last - now)) -lt 8 ]; then same=$((same + 1)); else same=0; fi
    last="$now"
  done
}
start_mib=0 highest_mib=0
step() {
  settle
  import -window root "$work/$2.png"
  local peak resident
  peak="$(mib VmHWM)" resident="$(mib VmRSS)"
  echo "$1: peak $peak MiB, resident $resident MiB"
  [ "$peak" -gt "$highest_mib" ] && highest_mib="$peak"
  echo 5 > "/proc/$kivo/clear_refs"
}
click() {
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool click 1
}

if [ "$mode" = download ]; then
  step "start-up with the list" start
  start_mib="$(mib VmRSS)"
  click 300 249
  sleep 1
  click 536 719
  sleep 5
  import -window root "$work/download-running.png"
  step "download of 1,023 MiB" download
else
  # The server answers with an empty list until it is told to send the deep one.
  step "start, with an empty list" start
  start_mib="$(mib VmRSS)"
  kill -USR1 "$server"
  sleep 1
  click 38 77
  step "first list, gallery view" first-list
  click 235 77
  step "table view" table-view
  for refresh in $(seq 1 "$refreshes"); do
    click 38 77
    sleep 1
    import -window root "$work/refresh-$refresh-building.png"
    step "refresh $refresh" "refresh-$refresh"
  done
fi
echo "highest peak $highest_mib MiB, $((highest_mib - start_mib)) MiB above the start; resident $(mib VmRSS) MiB, $(($(mib VmRSS) - start_mib)) MiB above the start"
echo "screenshots in $work"
