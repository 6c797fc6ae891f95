#!/bin/sh
# The screens program takes every picture of its list at the font sizes
# given, in a scratch home, so that an opener that no longer reaches its
# state (a word the dictionary has come to know, a modal form that does not
# come up, a font command that stops early) fails here rather than at the
# next look at the pictures. The Qt build runs offscreen; with --wine the
# Windows build runs under Wine with a display (tests/win32ui/run-with-display.sh).
#   every_picture_test.sh [--wine RUN-WITH-DISPLAY] SCREENS BUILD-FOLDER SIZE...
set -eu
wine_runner=
if [ "$1" = --wine ]; then
  wine_runner="$2"
  shift 2
fi
screens="$1"
build="$2"
shift 2
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/tmp" "$scratch/config" "$scratch/data" "$scratch/cache" "$scratch/run"
chmod 700 "$scratch/run"
export HOME="$scratch/home" TMPDIR="$scratch/tmp" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
  XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

# Runs the program natively, or under Wine with Windows paths (Z: is the root).
drive=
run() { "$screens" "$@"; }
if [ -n "$wine_runner" ]; then
  drive=Z:
  run() { sh "$wine_runner" "$build" "$screens" "$@"; }
fi

sizes=
for size in "$@"; do sizes="$sizes --font-size $size"; done
# shellcheck disable=SC2086  # the sizes are words
run $sizes "$drive$scratch/out" "$drive$build" 2>"$scratch/errors" || {
  grep -v 'does not support raise' "$scratch/errors" >&2
  echo "every_picture_test: the screens program failed" >&2
  exit 1
}
names="$(run --list | cut -d' ' -f1)"
[ -n "$names" ] || { echo "every_picture_test: the list is empty" >&2; exit 1; }
status=0
for size in "$@"; do
  for name in $names; do
    picture="$scratch/out/${size}pt/$name.png"
    if [ "$(head -c 4 "$picture" 2>/dev/null | od -An -tx1 | tr -d ' ')" != 89504e47 ]; then
      echo "every_picture_test: no picture $picture" >&2
      status=1
    fi
  done
done
exit $status
