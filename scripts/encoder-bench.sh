#!/usr/bin/env bash
# The recorder beside the ffmpeg command line: 700 frames of seascape in
# each video form, `mode13 record` against `ffmpeg` encoding the same
# frames, already raw in the encoder's own pixel format, with the same
# encoder settings (threads and look-ahead included). Wall time and peak
# memory of each (the median of PERF_ENCODER_REPEATS runs, taken in turn),
# the sizes, whether both files decode to the same frames, and for the
# lossy forms the PSNR in RGB against the screens enlarged by nearest
# neighbour. Markdown for docs/performance.md.
# Usage: encoder-bench.sh MODE13_BINARY
set -euo pipefail
cd "$(dirname "$0")/.."
mode13="${1:?usage: $0 MODE13_BINARY}"
repeats="${PERF_ENCODER_REPEATS:-3}"
if ! command -v ffmpeg >/dev/null; then
  echo "The ffmpeg command line is not installed here (\`apt-get install ffmpeg\`): no comparison."
  exit 0
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The recorder's own choice for x264, read from where it is made.
setting() { sed -n "s/.*inline constexpr int $1 = \([0-9]*\);.*/\1/p" images/video_writer.hpp; }
threads="$(setting h264_threads)"
lookahead="$(setting h264_lookahead)"

frames=700
record=("$mode13" record seascape --frames "$frames" --clock 2024-12-25T13:45:00)

# Runs a command with its output discarded; prints its wall time in seconds
# and its peak resident memory in KB.
measured() {
  python3 - "$@" <<'PY'
import os, subprocess, sys, time
start = time.monotonic()
child = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
_, status, usage = os.wait4(child.pid, 0)
if status != 0:
    sys.exit(f"failed: {' '.join(sys.argv[1:])}")
print(f"{time.monotonic() - start:.3f} {usage.ru_maxrss}")
PY
}

# The raw frames, exactly as the recorder hands them to its encoders: the
# lossless recordings decode to the screens, and the enlarged screens
# through swscale (point sampling, accurate rounding) are the recorder's
# yuv420p bytes.
echo "perf: raw frames for the ffmpeg command line" >&2
"${record[@]}" --lossless --aspect --out "$work/big.mkv" >/dev/null 2>&1
"${record[@]}" --lossless --out "$work/small.mkv" >/dev/null 2>&1
ffmpeg -v error -i "$work/big.mkv" \
  -vf "scale=flags=neighbor+accurate_rnd:out_color_matrix=bt709:out_range=tv,format=yuv420p" \
  -f rawvideo "$work/frames.yuv420p"
for pixels in rgb24 gbrp bgr0; do
  ffmpeg -v error -i "$work/small.mkv" -pix_fmt "$pixels" -f rawvideo "$work/frames.$pixels"
done

rgb_tags=(-color_primaries bt709 -colorspace rgb -color_trc iec61966-2-1 -color_range pc)
yuv_tags=(-color_primaries bt709 -colorspace bt709 -color_trc bt709 -color_range tv)
vp9=(-c:v libvpx-vp9 -deadline good -cpu-used 4 -row-mt 1)
# name|mode13 record's options|raw pixels|size|ffmpeg's encoder options|description
forms=(
  "a.mp4||yuv420p|1600x1200|-c:v libx264 -preset medium -crf 18 -threads $threads -rc-lookahead $lookahead ${yuv_tags[*]} -movflags +faststart|H.264 (MP4), 1600 × 1200, crf 18, $threads threads, look-ahead $lookahead"
  "a.webm||yuv420p|1600x1200|${vp9[*]} -crf 24 -b:v 0 ${yuv_tags[*]}|VP9 (WebM), 1600 × 1200, crf 24"
  "l.mp4|--lossless|rgb24|320x200|-c:v libx264rgb -preset medium -qp 0 ${rgb_tags[*]} -movflags +faststart|lossless RGB H.264 (MP4), 320 × 200"
  "l.webm|--lossless|gbrp|320x200|${vp9[*]} -lossless 1 ${rgb_tags[*]}|lossless RGB VP9 (WebM), 320 × 200"
  "l.mkv|--lossless|bgr0|320x200|-c:v ffv1 -level 3 -g 1 -slicecrc 1 -coder 1 ${rgb_tags[*]}|lossless FFV1 (Matroska), 320 × 200"
)

# The PSNR in RGB of a lossy file against the enlarged screens, frame by
# frame in order (Matroska's milliseconds would pair some frames with the
# one before).
psnr() {
  local in_order="settb=1/70,setpts=N"
  ffmpeg -v info -i "$1" -i "$work/big.mkv" -lavfi \
    "[0]$in_order,scale=in_color_matrix=bt709:in_range=tv:flags=bicubic+accurate_rnd+full_chroma_int,format=rgb24[a];[1]$in_order,format=rgb24[b];[a][b]psnr" \
    -f null - 2>&1 | sed -n 's/.*PSNR.* average:\([0-9.inf]*\).*/\1/p'
}
decoded() { ffmpeg -v error -i "$1" -f framemd5 - | grep -v '^#' | awk '{ print $NF }' | md5sum; }

results="$work/results.txt"
for form in "${forms[@]}"; do
  IFS='|' read -r name options pixels size encoder what <<<"$form"
  ours="$work/ours.$name" theirs="$work/theirs.$name"
  for run in $(seq "$repeats"); do
    echo "perf: $what ($run of $repeats)" >&2
    # shellcheck disable=SC2086
    mode13_run="$(measured "${record[@]}" $options --out "$ours")"
    # shellcheck disable=SC2086
    ffmpeg_run="$(measured ffmpeg -v error -y -f rawvideo -pix_fmt "$pixels" -s "$size" -framerate 70 \
      -i "$work/frames.$pixels" $encoder "$theirs")"
    echo "$what|$mode13_run|$ffmpeg_run" >>"$work/runs.txt"
  done
  same=differ
  [ "$(decoded "$ours")" = "$(decoded "$theirs")" ] && same=same
  quality="—|—"
  [ -n "$options" ] || quality="$(psnr "$ours")|$(psnr "$theirs")"
  echo "$what|$(stat -c %s "$ours")|$(stat -c %s "$theirs")|$same|$quality" >>"$results"
  rm -f "$ours" "$theirs"
done

python3 - "$work/runs.txt" "$results" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    what, ours, theirs = line.rstrip("\n").split("|")
    runs.setdefault(what, []).append((*map(float, ours.split()), *map(float, theirs.split())))
print("| Form | mode13 record | ffmpeg | Time | Peak memory, mode13 | ffmpeg | Memory | Size, mode13 | ffmpeg | Decoded frames | PSNR (RGB), mode13 | ffmpeg |")
print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---|---:|---:|")
for line in open(sys.argv[2]):
    what, our_size, their_size, same, our_psnr, their_psnr = line.rstrip("\n").split("|")
    rows = runs[what]
    t0, m0, t1, m1 = (statistics.median(r[i] for r in rows) for i in range(4))
    db = lambda v: v if v == "—" else f"{float(v):.2f} dB"
    print(f"| {what} | {t0:.2f} s | {t1:.2f} s | {t0/t1:.2f}× | {m0/1024:.0f} MB | {m1/1024:.0f} MB | {m0/m1:.2f}× "
          f"| {int(our_size)/1024:.0f} KB | {int(their_size)/1024:.0f} KB | {same} | {db(our_psnr)} | {db(their_psnr)} |")
PY
