#!/bin/sh
# Runs a Windows program under Wine with a display of its own (Xvfb), in a
# Wine prefix kept for the display runs (<build>/wine-display), so that the
# Wine processes of the headless tests, started without a display, are never
# asked to show a window. Window hides do not wait for a window manager
# (Managed=N), and the prefix's server goes when the run ends.
#   run-with-display.sh BUILD-FOLDER PROGRAM [ARGS...]
set -eu
build="$1"
shift
export WINEPREFIX="$build/wine-display" WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  if [ ! -f "$WINEPREFIX/.managed" ]; then
    wineboot -i >/dev/null 2>&1
    wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.managed"
  fi
  exec wine "$@"' wine-display "$@" || status=$?
wineserver -k 2>/dev/null || true
exit $status
