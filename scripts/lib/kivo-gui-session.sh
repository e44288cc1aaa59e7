# Helpers for driving the real kivo binary on an X server as a person would (sourced by the end-to-end test
# and the picture script). Needs DISPLAY, xdotool and ImageMagick.

# Working folder, also kivo's data folder, with the demo world as the autosave, so that kivo starts without a
# server; the settings
# point the server client at a closed local port, so nothing leaves the machine, and keep the documentation
# window, which a first start shows in the middle of the screen, closed.
kivo_prepare_session() {
  local folder="$1" demo_world="$2"
  rm -rf "$folder"
  mkdir -p "$folder/autosave" "$folder/settings" "$folder/runtime"
  chmod 700 "$folder/runtime"
  cp "$demo_world" "$folder/autosave/autosave.sim"
  cat > "$folder/settings/settings.json" <<'JSON'
{"settings.server url": "127.0.0.1:1", "settings.display.mode": "desktop", "settings.display.fps": 40, "windows.documentation.active": "0", "windows.browser.active": "0", "windows.browser.first start": "0"}
JSON
  export KIVO_SETTINGS_DIR="$folder/settings"
  export KIVO_DATA_DIR="$folder"
  export XDG_RUNTIME_DIR="$folder/runtime"
  export VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json
}

# Waits until a window title matches; prints the window id.
kivo_wait_for_window() {
  local title="$1" seconds="$2"
  for _ in $(seq $((seconds * 10))); do
    local id
    id=$(xdotool search --name "$title" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Mean brightness (0..1) of an area "WxH+X+Y" of a screenshot.
kivo_mean_brightness() {
  convert "$1" -crop "$2" -colorspace Gray -format "%[fx:mean]" info:
}
