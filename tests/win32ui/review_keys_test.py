#!/usr/bin/env python3
"""The review of the Windows plug-in driven by keyboard under Wine and Xvfb.

The console host checks the sample's segments with the plug-in of the build
in an interactive run; review_keys types the keys of one scenario into the
review window. The plug-in keeps its settings and word list in the user's
temporary folder of the display runs' Wine prefix (Wine sets TEMP itself),
which is emptied before each scenario:
  cancel   Esc: nothing is reported.
  accept   Ctrl+M (working mode), Enter (its message box), Enter (OK): every
           unknown word is reported, the misspellings of the sample among
           them, and the settings file has its 256 bytes.
  discard  Ctrl+Right, Enter (OK): the word list file holds one unknown word
           alone, the focused first row: the most frequent word (in the
           sample every unknown word occurs once, and ties keep the order of
           the list).
  keyboard the whole review without the mouse (review_keys.cpp says the
           keys; it begins by switching to the False Alarms mode): every
           Alt+letter puts the focus on its control with the
           menu bar left alone; OK then reports every unknown word of the
           accept run but the one marked as a false alarm, which the word
           list file holds alone.
  export   Ctrl+E, Enter, Ctrl+W, Enter, Esc with no office program
           installed: each export shows one message box titled with the
           review's caption and the review stays open (review_keys checks
           that); the Esc at the end reports nothing.

  review_keys_test.py WRAPPER BUILD DRIVER HOST PLUGIN_DIR SEGMENTS WORK_DIR WORD...
"""
import glob
import os
import shutil
import subprocess
import sys


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def plugin_folders(build):
    """The plug-in's folders in the user temporary folders of the display prefix."""
    return glob.glob(os.path.join(build, "wine-display", "drive_c", "users", "*", "[Tt]emp", "Norvix"))


def run(args, scenario):
    wrapper, build, driver, host, plugin_dir, segments, work = args[:7]
    for folder in plugin_folders(build):
        shutil.rmtree(folder)
    os.makedirs(work, exist_ok=True)
    env = dict(os.environ)
    env.pop("NORVIX_SPELLER_BATCH", None)
    plugin = windows_path(os.path.join(plugin_dir, "NorvixQASpellerH_tr_TR.dll"))
    done = subprocess.run(["sh", wrapper, build, driver, scenario, windows_path(host), plugin, windows_path(segments)],
                          env=env, capture_output=True, timeout=280)
    out = done.stdout.decode("utf-8", "replace")
    err = done.stderr.decode("utf-8", "replace")
    if done.returncode != 0:
        sys.exit(f"{scenario}: the run failed ({done.returncode}):\n{err}")
    with open(os.path.join(work, scenario + ".out"), "w", encoding="utf-8") as f:
        f.write(out)
    findings = [line.split("\t")[0] for line in out.splitlines() if line.strip()]
    folders = plugin_folders(build)
    return findings, folders[0] if folders else os.path.join(work, "no-folder")


def main():
    args = sys.argv[1:]
    expected = args[7:]
    failures = []

    findings, _ = run(args, "cancel")
    if findings:
        failures.append(f"cancel: Esc reported {len(findings)} words: {findings[:5]}")

    findings, folder = run(args, "accept")
    missing = [w for w in expected if w not in {f.lower() for f in findings}]
    if not findings or missing:
        failures.append(f"accept: not reported: {missing} (reported: {sorted(set(findings))})")
    settings = os.path.join(folder, "NorvixQASpellerF1.cfg")
    size = os.path.getsize(settings) if os.path.exists(settings) else -1
    if size != 256:
        failures.append(f"accept: the settings file has {size} bytes")

    _, folder = run(args, "discard")
    items = os.path.join(folder, "NorvixQASpellerF1.cfg.items")
    words = open(items, "rb").read().decode("utf-16-le").split("\r\n") if os.path.exists(items) else []
    words = [w for w in words if w]
    reported = {f.lower() for f in findings}
    if len(words) != 1 or words[0].lower() not in reported:
        failures.append(f"discard: the word list holds {words}, not one of the unknown words")

    findings_keys, folder = run(args, "keyboard")
    items = os.path.join(folder, "NorvixQASpellerF1.cfg.items")
    marked = open(items, "rb").read().decode("utf-16-le").split("\r\n") if os.path.exists(items) else []
    marked = [w for w in marked if w]
    # The findings are reported in lower case, the word list keeps the word
    # as the list showed it.
    keys_reported = {f.lower() for f in findings_keys}
    marked_lower = {w.lower() for w in marked}
    if len(marked) != 1 or marked_lower & keys_reported or keys_reported | marked_lower != {f.lower() for f in findings}:
        failures.append(f"keyboard: reported {sorted(keys_reported)} with {marked} marked as false alarms")

    findings_export, _ = run(args, "export")
    if findings_export:
        failures.append(f"export: Esc after the exports reported {len(findings_export)} words")

    if failures:
        sys.exit("\n".join(failures))
    print(f"{len(findings)} findings in the accept run; the word list holds {words[0]}")


if __name__ == "__main__":
    main()
