#!/usr/bin/env bash
# Records 700 frames (10 seconds) of each program in each form mode13
# record writes, and prints a Markdown table of the file sizes and the time
# each recording took. Usage: video-sizes.sh MODE13_BINARY
set -euo pipefail
mode13="${1:?usage: $0 MODE13_BINARY}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The programs as the README's recordings show them: ringdemo's palette
# re-rolled half way, rastertour stepping through its first panels.
options_for() {
  case "$1" in
    ringdemo) echo "--clock 1970-01-01T00:00:00 --key 350:space" ;;
    seascape) echo "--clock 2024-12-25T13:45:00" ;;
    rastertour) echo "--clock 2024-12-25T13:45:00 --key 100:tab --key 250:tab --key 400:tab --key 550:tab" ;;
  esac
}

forms=(
  "a.gif||GIF, 320 × 200, every second screen"
  "a.mp4||H.264 (MP4), 1600 × 1200, crf 18"
  "a.webm||VP9 (WebM), 1600 × 1200, crf 24"
  "a.mp4|--lossless|lossless RGB H.264 (MP4), 320 × 200"
  "a.webm|--lossless|lossless RGB VP9 (WebM), 320 × 200"
  "a.mkv|--lossless|lossless FFV1 (Matroska), 320 × 200"
)

echo "| Program | Form | Size | Recording time |"
echo "|---|---|---:|---:|"
for program in ringdemo seascape rastertour; do
  for form in "${forms[@]}"; do
    IFS='|' read -r name extra what <<<"$form"
    start=$(date +%s.%N)
    # shellcheck disable=SC2046,SC2086
    "$mode13" record "$program" --frames 700 $(options_for "$program") $extra --out "$work/$name" \
      2>/dev/null >/dev/null
    end=$(date +%s.%N)
    bytes=$(stat -c %s "$work/$name")
    awk -v p="$program" -v w="$what" -v b="$bytes" -v s="$start" -v e="$end" \
      'BEGIN { printf "| %s | %s | %d KB | %.1f s |\n", p, w, (b + 512) / 1024, e - s }'
    rm -f "$work/$name"
  done
done
