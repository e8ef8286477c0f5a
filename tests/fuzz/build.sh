#!/usr/bin/env bash
# Builds the fuzz target with clang's libFuzzer and AddressSanitizer, outside
# the main build. Needs clang-14 and libclang-rt-14-dev (Debian).
#   bash tests/fuzz/build.sh && build-fuzz/fuzz_open_and_step -max_total_time=300 CORPUS_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$root/build-fuzz}"
mkdir -p "$out"
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer -fPIC
       -I"$root/src" $(pkg-config --cflags Qt6Core Qt6Gui libavformat libavcodec libavutil libswscale))
sources=(
  "$root/tests/fuzz/fuzz_open_and_step.cpp"
  "$root/src/media/MediaTime.cpp" "$root/src/media/FrameIndex.cpp" "$root/src/media/DecodedFrame.cpp"
  "$root/src/media/MediaAsset.cpp" "$root/src/media/VideoDecoder.cpp" "$root/src/media/FfmpegSupport.cpp"
  "$root/src/media/MediaFileTypes.cpp" "$root/src/media/MediaTimeHelpers.cpp" "$root/src/platform/Log.cpp"
)
clang++-14 "${flags[@]}" "${sources[@]}" -o "$out/fuzz_open_and_step" \
  $(pkg-config --libs Qt6Core Qt6Gui libavformat libavcodec libavutil libswscale)
echo "$out/fuzz_open_and_step"
