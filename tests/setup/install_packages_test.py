#!/usr/bin/env python3
"""How ./build.sh installs what is missing on a fresh machine, with apt,
sudo and id stood in for, so that each way a machine can answer is tried:
no sudo, a sudo that refuses, a sudo that works, apt's lock held by another
apt for a while, apt failing for another reason, and root in a clone that
belongs to someone else.

    install_packages_test.py SOURCE_DIR CASE
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile

# The stand-ins log each call to $LOG. apt-get update answers from $UPDATES,
# a list of outcomes taken one a call: "ok", "lock" (another apt holds the
# lock) or "cdrom" (a source that cannot be reached).
STUBS = {
    "id": r'''#!/bin/sh
case "$1" in
-u) echo "${FAKE_UID}" ;;
-un|-nu) echo "${FAKE_USER}" ;;
*) exec /usr/bin/id "$@" ;;
esac
''',
    "sudo": r'''#!/bin/sh
echo "sudo $*" >>"$LOG"
case "$FAKE_SUDO" in
refuses) echo "Sorry, user $FAKE_USER may not run sudo on this machine." >&2; exit 1 ;;
esac
[ "$1" = -v ] && exit 0
FAKE_UID=0 exec "$@"
''',
    "apt-get": r'''#!/bin/sh
echo "apt-get uid=$FAKE_UID $*" >>"$LOG"
case " $* " in
*" update "*)
    outcome=$(head -n 1 "$UPDATES"); sed -i 1d "$UPDATES"
    case "$outcome" in
    lock) echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
          echo "E: Unable to lock directory /var/lib/apt/lists/" >&2; exit 100 ;;
    cdrom) echo "E: The repository 'cdrom://[Debian GNU/Linux 12] bookworm Release' does not have a Release file." >&2; exit 100 ;;
    esac ;;
esac
exit 0
''',
    "dpkg-query": "#!/bin/sh\nexit 1\n",
    "sleep": "#!/bin/sh\nexit 0\n",
}

# name: (uid, sudo, update outcomes, expected status, words expected in
#        what it says, the apt-get calls expected, in order)
INSTALL_CASES = {
    "UserWithoutSudoIsToldWhatToRunAsRoot": (
        1000, "absent", [], 1,
        ["sudo is not installed", "apt-get install --no-install-recommends hello",
         "then run './build.sh test' again as yourself"], []),
    "UserWhomSudoRefusesIsToldWhatToRunAsRoot": (
        1000, "refuses", [], 1,
        ["may not run sudo", "sudo could not give root", "apt-get install --no-install-recommends hello"], []),
    "UserWithSudoInstallsThroughIt": (
        1000, "works", ["ok"], 0, ["Installing Debian packages: hello"],
        ["apt-get uid=0 update -qq", "apt-get uid=0 -o DPkg::Lock::Timeout=600 install"]),
    "HeldLockIsWaitedFor": (
        0, "absent", ["lock", "lock", "ok"], 0, ["Another apt holds its lock"],
        ["apt-get uid=0 update -qq"] * 3 + ["apt-get uid=0 -o DPkg::Lock::Timeout=600 install"]),
    "OtherAptFailureStopsAtOnceInAptsWords": (
        0, "absent", ["cdrom", "ok"], 1,
        ["does not have a Release file", "apt-get update failed; mend what apt says above"],
        ["apt-get uid=0 update -qq"]),
}


def stubs(folder, sudo):
    os.makedirs(folder)
    for name, text in STUBS.items():
        if name == "sudo" and sudo == "absent":
            continue
        path = os.path.join(folder, name)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o755)


def environment(work, bin_dir, uid):
    env = dict(os.environ)
    # Without the stand-ins' folder nothing but the shell's own tools: a
    # machine's real sudo must not be found when the case has none.
    tools = os.path.join(work, "tools-bin")
    os.makedirs(tools)
    for tool in ("bash", "sh", "cat", "grep", "sed", "head", "env", "printf", "mktemp", "rm", "stat", "dirname"):
        found = shutil.which(tool)
        if found:
            os.symlink(found, os.path.join(tools, tool))
    env.update(PATH=f"{bin_dir}:{tools}", FAKE_UID=str(uid), FAKE_USER="newcomer" if uid else "root",
               LOG=os.path.join(work, "calls"), UPDATES=os.path.join(work, "updates"))
    return env


def install_case(source, name):
    uid, sudo, updates, status, words, calls = INSTALL_CASES[name]
    with tempfile.TemporaryDirectory() as work:
        bin_dir = os.path.join(work, "bin")
        stubs(bin_dir, sudo)
        env = environment(work, bin_dir, uid)
        env["FAKE_SUDO"] = sudo
        with open(env["UPDATES"], "w") as f:
            f.write("".join(u + "\n" for u in updates))
        open(env["LOG"], "w").close()
        script = f'COMMAND=test; . "{source}/tools/install-packages.sh"; install_missing hello'
        run = subprocess.run(["bash", "-c", f"set -euo pipefail; {script}", "./build.sh"], env=env,
                             stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
        said = run.stdout + run.stderr
        with open(env["LOG"]) as f:
            apt_calls = [line.strip() for line in f if line.startswith("apt-get")]
        failures = []
        if run.returncode != status:
            failures.append(f"exit status {run.returncode}, not {status}")
        failures += [f"it did not say {w!r}" for w in words if w not in said]
        if len(apt_calls) != len(calls) or any(not c.startswith(e) for c, e in zip(apt_calls, calls)):
            failures.append(f"apt-get was called as {apt_calls}, not as {calls}")
        return failures, said


def root_in_someone_elses_clone(source):
    """Run as root in a clone that is another user's, build.sh stops before
    it writes anything there."""
    with tempfile.TemporaryDirectory() as work:
        clone = os.path.join(work, "clone")
        os.makedirs(os.path.join(clone, "tools"))
        for path in ("build.sh", "tools/install-packages.sh"):
            shutil.copy(os.path.join(source, path), os.path.join(clone, path))
        bin_dir = os.path.join(work, "bin")
        stubs(bin_dir, "absent")
        env = environment(work, bin_dir, 0)
        if os.getuid() == 0:
            # Truly root: the clone is given to nobody.
            for folder, dirs, files in os.walk(clone):
                for entry in [folder] + [os.path.join(folder, f) for f in files]:
                    os.chown(entry, 65534, 65534)
            os.chmod(clone, os.stat(clone).st_mode | stat.S_IWOTH)
        run = subprocess.run([os.path.join(clone, "build.sh"), "test"], env=env, stdin=subprocess.DEVNULL,
                             capture_output=True, text=True, timeout=60)
        said = run.stdout + run.stderr
        failures = []
        if run.returncode == 0:
            failures.append("it went on")
        if "not as root or through sudo" not in said:
            failures.append("it did not say to run it as the clone's owner")
        left = sorted(set(os.listdir(clone)) - {"build.sh", "tools"})
        if left:
            failures.append(f"it wrote {left} into the clone")
        return failures, said


def main():
    source, case = sys.argv[1], sys.argv[2]
    if case == "RootInSomeoneElsesCloneIsRefused":
        failures, said = root_in_someone_elses_clone(source)
    else:
        failures, said = install_case(source, case)
    if failures:
        print(f"{case}: what it said:\n{said}")
        for failure in failures:
            print(f"FAIL: {failure}")
        return 1
    print(f"{case}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
