#!/usr/bin/env bash
# The installer under Wine, as a user meets it (run by scripts/build-windows
# --test, with WINEPREFIX set and the server kept running):
# 1. a silent install into a host plug-in folder with spaces and Turkish
#    letters, which already holds another plug-in's file and the user's
#    addendum folder (the registry names it);
# 2. the console host loads the plug-in from there and checks the sample with
#    the same findings as from the built folder;
# 3. a silent upgrade without /D= goes into the remembered folder and puts
#    back the files of this version;
# 4. the silent uninstall removes the installed files and nothing else: the
#    other plug-in, the addendum files and index, and the addendum folder's
#    registry value stay.
#
#   installer-test.sh SETUP.exe BUILD
set -euo pipefail
setup=$(realpath "$1")
build=$(realpath "$2")
: "${WINEPREFIX:?installer-test.sh needs WINEPREFIX, the Wine prefix of the build}"

fail() { echo "installer-test: $*" >&2; exit 1; }
# A Unix path as Wine's Windows programs name it (drive Z: is the root).
winpath() { local p; p=$(realpath -m "$1"); p=${p//\//\\}; echo "Z:$p"; }

work="$build/installer-test"
rm -rf "$work"
folder="$work/Norvix Eklentileri ğüşİı"
addendums="$folder/Ek Sözlükler"
mkdir -p "$work/temp" "$addendums"
echo "another plug-in" > "$folder/OtherPlugin.dll"
printf 'Benim\r\n' > "$addendums/Kişisel.txt"
printf 'index\r\n' > "$addendums/NorvixQASpellerH_tr_TR.addendums.cfg"
cp -a "$addendums" "$work/addendums-before"

key='HKCU\Software\Vesku\Norvix\Speller'
wine reg delete "$key" /f </dev/null >/dev/null 2>&1 || true
wine reg add "$key" /v AddendumsDir /t REG_SZ /d "$(winpath "$addendums")\\" /f </dev/null >/dev/null 2>&1 \
  || fail "the addendum folder's value cannot be set"
has_value() { wine reg query "$key" /v "$1" </dev/null >/dev/null 2>&1; }

# NSIS reads /D= last and unquoted, so the command line goes through cmd.
run_setup() { wine cmd /c "$(winpath "$setup") /S $*" </dev/null >"$work/setup.log" 2>&1; }
same_files() {
  local f
  for f in "$build"/plugin/*; do
    cmp -s "$f" "$folder/${f##*/}" || fail "$1: ${f##*/} is not the packaged file"
  done
}
findings() {
  TMP=$(winpath "$work/temp") TEMP=$(winpath "$work/temp") NORVIX_SPELLER_BATCH=1 \
    wine "$build/tests/win32/console_host.exe" "$(winpath "$1")\\NorvixQASpellerH_tr_TR.dll" \
    "$(winpath "$build/tests/win32/sample-en-tr.tsv")" </dev/null 2>"$work/host.err" | LC_ALL=C sort \
    || fail "the console host failed on $1: $(cat "$work/host.err")"
}

# 1. Install.
run_setup "/D=$(winpath "$folder")" || fail "the silent install failed: $(cat "$work/setup.log")"
same_files "install"
[ -f "$folder/NorvixSpeller-uninstall.exe" ] || fail "no uninstaller"
has_value InstallDir || fail "the folder is not remembered"

# 2. The host takes the installed plug-in.
expected=$(findings "$build/plugin")
grep -q $'^herkez\t' <<<"$expected" || fail "the built plug-in does not find the sample's misspellings"
[ "$(findings "$folder")" = "$expected" ] || fail "the installed plug-in's findings differ"

# 3. Upgrade over it: no /D=, the remembered folder.
echo "an older version" > "$folder/tr_TR.nvsw"
rm "$folder/NorvixSpellerOLH.chm"
run_setup || fail "the silent upgrade failed: $(cat "$work/setup.log")"
same_files "upgrade"
[ "$(findings "$folder")" = "$expected" ] || fail "the upgraded plug-in's findings differ"

# 4. Uninstall. The uninstaller copies itself away and returns at once.
wine "$folder/NorvixSpeller-uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "the uninstaller did not start"
for _ in $(seq 1 300); do
  [ -e "$folder/NorvixSpeller-uninstall.exe" ] || break
  sleep 0.2
done
[ ! -e "$folder/NorvixSpeller-uninstall.exe" ] || fail "the uninstaller did not end within a minute"
for f in "$build"/plugin/*; do
  [ ! -e "$folder/${f##*/}" ] || fail "uninstall left ${f##*/}"
done
[ -f "$folder/OtherPlugin.dll" ] || fail "uninstall removed another plug-in's file"
diff -r "$work/addendums-before" "$addendums" >/dev/null || fail "uninstall changed the addendum folder"
has_value AddendumsDir || fail "uninstall removed the addendum folder's registry value"
! has_value InstallDir || fail "uninstall left the remembered folder"
echo "installer-test: install, upgrade and uninstall as expected in \"$folder\""
