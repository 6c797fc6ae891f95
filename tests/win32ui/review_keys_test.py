#!/usr/bin/env python3
"""The review of the Windows plug-in driven by keyboard under Wine and Xvfb.

The console host checks the sample's segments with the plug-in of the build
in an interactive run; review_keys types the keys of one scenario into the
review window. Each scenario has a temporary folder of its own (the plug-in
keeps its settings and word list there):
  cancel   Esc: nothing is reported.
  accept   Ctrl+M (working mode), Enter (its message box), Enter (OK): every
           unknown word is reported, the misspellings of the sample among
           them, and the settings file has its 256 bytes.
  discard  Ctrl+Right, Enter (OK): the word list file holds the most frequent
           word (the first row) alone.

  review_keys_test.py WRAPPER BUILD DRIVER HOST PLUGIN_DIR SEGMENTS WORK_DIR WORD...
"""
import collections
import os
import shutil
import subprocess
import sys


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run(args, scenario):
    wrapper, build, driver, host, plugin_dir, segments, work = args[:7]
    temp = os.path.join(work, scenario, "temp")
    shutil.rmtree(os.path.join(work, scenario), ignore_errors=True)
    os.makedirs(temp)
    env = dict(os.environ, TMP=windows_path(temp), TEMP=windows_path(temp))
    env.pop("NORVIX_SPELLER_BATCH", None)
    plugin = windows_path(os.path.join(plugin_dir, "NorvixQASpellerH_tr_TR.dll"))
    done = subprocess.run(["sh", wrapper, build, driver, scenario, windows_path(host), plugin, windows_path(segments)],
                          env=env, capture_output=True, timeout=280)
    out = done.stdout.decode("utf-8", "replace")
    err = done.stderr.decode("utf-8", "replace")
    if done.returncode != 0:
        sys.exit(f"{scenario}: the run failed ({done.returncode}):\n{err}")
    findings = [line.split("\t")[0] for line in out.splitlines() if line.strip()]
    return findings, os.path.join(temp, "Norvix")


def main():
    args = sys.argv[1:]
    expected = args[7:]
    failures = []

    findings, _ = run(args, "cancel")
    if findings:
        failures.append(f"cancel: Esc reported {len(findings)} words: {findings[:5]}")

    findings, folder = run(args, "accept")
    counts = collections.Counter(findings)
    missing = [w for w in expected if w not in {f.lower() for f in counts}]
    if not findings or missing:
        failures.append(f"accept: not reported: {missing} (reported: {sorted(counts)})")
    settings = os.path.join(folder, "NorvixQASpellerF1.cfg")
    size = os.path.getsize(settings) if os.path.exists(settings) else -1
    if size != 256:
        failures.append(f"accept: the settings file has {size} bytes")

    _, folder = run(args, "discard")
    items = os.path.join(folder, "NorvixQASpellerF1.cfg.items")
    words = open(items, "rb").read().decode("utf-16-le").split("\r\n") if os.path.exists(items) else []
    words = [w for w in words if w]
    most = max(counts.values()) if counts else 0
    if len(words) != 1 or counts.get(words[0]) != most:
        failures.append(f"discard: the word list holds {words}; the most frequent words: "
                        f"{[w for w, n in counts.items() if n == most]}")

    if failures:
        sys.exit("\n".join(failures))
    print(f"{len(findings)} findings in the accept run; the word list holds {words[0]}")


if __name__ == "__main__":
    main()
