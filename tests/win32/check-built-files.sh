#!/bin/sh
# Checks the built Windows DLLs from their files:
# - the plug-in exports exactly the names of its .def at their ordinals,
#   undecorated, and imports only DLLs that ship with Windows;
# - libhunspell.dll exports exactly its seven entry points and imports only
#   system DLLs.
#   check-built-files.sh OBJDUMP PLUGIN.dll LIBHUNSPELL.dll PLUGIN.def
set -eu
objdump=$1 plugin=$2 hunspell=$3 def=$4
status=0

# "ordinal name" pairs of a DLL's export table, sorted by ordinal.
exports() {
  "$objdump" -p "$1" | awk '
    /^Export Address Table -- Ordinal Base/ { base = $NF }
    /^\[Ordinal\/Name Pointer\] Table/ { names = 1; next }
    names && /^[ \t]*\[ *[0-9]+\]/ { gsub(/[][]/, " "); print $1 + base, $2; next }
    names && !/^[ \t]*\[/ { names = 0 }' | sort -n
}
imports() { "$objdump" -p "$1" | awk '/DLL Name:/ { print tolower($3) }' | sort -u; }

# DLLs of the system itself (the C runtime msvcrt.dll ships with Windows).
system_dlls='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comctl32|comdlg32|version|msvcrt|ntdll|shlwapi|ws2_32|uxtheme|imm32|winmm)\.dll$'

expected_plugin=$(awk '$2 ~ /^@[0-9]+$/ { sub(/@/, "", $2); print $2, $1 }' "$def" | sort -n)
actual_plugin=$(exports "$plugin")
if [ "$actual_plugin" != "$expected_plugin" ]; then
  echo "The plug-in's exports differ from $def:"; echo "$actual_plugin"; status=1
fi
expected_hunspell=$(printf '%s\n' hunspell_add hunspell_get_dic_encoding hunspell_initialize hunspell_spell \
  hunspell_suggest hunspell_suggest_free hunspell_uninitialize)
actual_hunspell=$(exports "$hunspell" | awk '{ print $2 }' | sort)
if [ "$actual_hunspell" != "$expected_hunspell" ]; then
  echo "libhunspell.dll exports other names:"; echo "$actual_hunspell"; status=1
fi
for dll in "$plugin" "$hunspell"; do
  foreign=$(imports "$dll" | grep -Ev "$system_dlls" || true)
  if [ -n "$foreign" ]; then echo "$dll imports DLLs that are not the system's: $foreign"; status=1; fi
  "$objdump" -f "$dll" | grep -q 'file format pei-i386' || { echo "$dll is not PE32 for i386"; status=1; }
done
[ $status -eq 0 ] && echo "exports and imports as expected"
exit $status
