#!/usr/bin/python3
"""Every internal call of the engine assembly, called by a behaviour through reflection with one
kind of bad argument everywhere a reference goes, in the player of the build (under the
sanitizers in the test build): the player ends its frames without a crash, every declared call
was made, and every instance call of an engine object answers a bad instance with a
NullReferenceException but for the few whose own answer the behaviour lists. With --invoke every
call goes through MethodInfo.Invoke, as a script's reflection reaches it, instead of a compiled call.

    internal_call_sweep.py KIND [--invoke] --build BUILD --source SOURCE    KIND: unbound, destroyed, other, null
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Support"))
from gl_environment import gl_environment  # noqa: E402

# The engine assembly declares about two thousand calls; a sweep that made far fewer did not
# reach them.
MINIMUM_CALLS = 1800


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kind", choices=("unbound", "destroyed", "other", "null"))
    parser.add_argument("--invoke", action="store_true")
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    env = gl_environment(2)
    env.update({"LANG": "C.UTF-8", "ASAN_OPTIONS": "detect_leaks=0", "TZ": "UTC"})
    env.pop("DUROZ_WINDOW", None)
    with tempfile.TemporaryDirectory(prefix="duroz-call-sweep-") as work:
        app = os.path.join(work, "App")
        os.makedirs(app)
        shutil.copy2(os.path.join(args.build, "duroz-player"), os.path.join(app, "duroz-player"))
        # The content with the compiled call the managed tests share beside its scripts: the
        # data builder reads sources inside the content folder only.
        content = os.path.join(work, "InternalCallSweep")
        shutil.copytree(os.path.join(args.source, "Tests", "Player", "InternalCallSweep"), content)
        shutil.copy2(os.path.join(args.source, "Tests", "Support", "Managed", "Calls", "CompiledCall.cs"), os.path.join(content, "Scripts"))
        built = subprocess.run([os.path.join(args.build, "Tools", "duroz-data-builder"), content,
                                app, os.path.join(args.build, "Data", "Managed")], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if built.returncode != 0:
            sys.stdout.write(built.stdout.decode("utf-8", "replace"))
            print("error: the data builder exited with %d" % built.returncode)
            return 1
        trace = os.path.join(work, "calls.txt")
        home = os.path.join(work, "data-home")
        os.makedirs(home)
        env.update({"DUROZ_CALL_SWEEP": args.kind, "DUROZ_CALL_SWEEP_TRACE": trace, "XDG_DATA_HOME": home,
                    "DUROZ_CALL_SWEEP_INVOKE": "1" if args.invoke else "0"})
        # In a folder of its own: calls given an empty name may write files where the player runs.
        cwd = os.path.join(work, "cwd")
        os.makedirs(cwd)
        try:
            result = subprocess.run([os.path.join(app, "duroz-player"), "--frames", "2"], env=env, cwd=cwd, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, timeout=900)
            output = result.stdout.decode("utf-8", "replace")
            code = result.returncode
        except subprocess.TimeoutExpired as expired:
            output = (expired.stdout or b"").decode("utf-8", "replace")
            code = "a time-out"
        last = ""
        if os.path.exists(trace):
            with open(trace, encoding="utf-8", errors="replace") as f:
                names = f.read().splitlines()
            last = names[-1] if names else ""
        summary = [line for line in output.splitlines() if line.startswith("CallSweep: " + args.kind + ": ")]
        failures = []
        if code != 0 or not summary:
            sys.stdout.write(output[-20000:])
            failures.append("the player ended with %s during %s" % (code, last or "the start"))
        else:
            print(summary[0])
            made = re.match(r"CallSweep: \w+: (\d+) calls", summary[0])
            if made is None or int(made.group(1)) < MINIMUM_CALLS:
                failures.append("the sweep made fewer than %d calls" % MINIMUM_CALLS)
            for line in output.splitlines():
                if line.startswith("CallSweep: cannot make") or line.startswith("CallSweep: no NullReferenceException"):
                    failures.append(line[len("CallSweep: "):])
    for failure in failures:
        print("error:", failure)
    if not failures:
        print("%s%s: every call ended as it should" % (args.kind, " through MethodInfo.Invoke" if args.invoke else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
