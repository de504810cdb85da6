#!/bin/sh
# The Windows installer as an administrator rolls it out, under Wine, on an
# X11 desktop (run under desktop_session.sh x11). One case a run, each in a
# fresh prefix (a copy of the freshly made $WINEPREFIX); the cases share
# their steps.
#
#   windows_installer_test.sh CASE INSTALLER
#
#   InstallRunUninstall     silent install: files, Start-menu shortcut and
#                           the Add/Remove Programs values; the installed
#                           program calculates and exits with status 0;
#                           silent uninstall leaves nothing
#   ReinstallSameOrOlder    over the same version, then over an older one:
#                           one program, one entry; then uninstall
#   NewerIsNotReplaced      over a newer version, silently: refused, with
#                           status 3, nothing changed
#   OtherFolder             /D= puts it elsewhere, and uninstall removes it
#   UninstallKeepsUserFiles a file the user left in the folder stays
#   UpgradeClosesRunningProgram
#                           over an older version whose program is running,
#                           silently: the program is closed, and the folder
#                           holds exactly the new version's files (the ZIP's)
#   UpgradeLeavesProgramThatWillNotClose
#                           the same, but the program answers nothing (its
#                           process stopped): the installer gives up with
#                           status 4, and nothing was changed
#
# InstallRunUninstall also checks the signatures of the program and the
# uninstaller as the installer wrote them (signature_test.sh).
set -eu
case_name=$1 installer=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
cp -a "$WINEPREFIX" "$work/prefix"
export WINEPREFIX="$work/prefix" WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ombrix-Metric'
drive=$WINEPREFIX/drive_c
default_folder="$drive/Program Files/Ombrix-Metric"
shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Ombrix-Metric.lnk"
expected_files="Ombrix-Metric.exe README.txt CHANGES.txt Uninstall.exe licences/Qt.txt licences/LGPL-3.txt
licences/Fonts.txt licences/LGPL-2.1.txt relink/relink.txt relink/objects/main.cpp.obj"

fail() { echo "FAIL: $*" >&2; exit 1; }
. "$here/wine_helpers.sh"

install() { # [/D=folder]
    status=0
    wine "$installer" /S "$@" || status=$?
    wineserver -w
    return $status
}

uninstall() { # folder
    wine "$(winepath -w "$1")\\Uninstall.exe" /S
    # The uninstaller runs on from a copy of itself: wait for it to end.
    wineserver -w
}

value() { # name: the value in the 64-bit view, as reg prints it
    wine_reg query "$key" /v "$1" /reg:64 | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

expect_value() { # name, value
    actual=$(value "$1")
    [ "$actual" = "$2" ] || fail "$1 is '$actual' ($(printf '%s' "$actual" | od -An -c | tr -s ' \n' ' ')), not '$2'"
    echo "$1: $2"
}

entries() { # how many Add/Remove Programs entries name the program, in either view
    for view in 64 32; do
        # A missing key holds no entry (a fresh prefix has no 32-bit one).
        status=0
        answer=$(wine_reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s /reg:$view) || status=$?
        if [ "$status" -eq 2 ]; then echo unreadable; continue; fi
        printf '%s\n' "$answer" | grep -c 'DisplayName.*REG_SZ *Ombrix-Metric$' || true
    done | awk '$1 !~ /^[0-9]+$/ { bad = 1 } { n += $1 } END { print bad ? "unreadable" : n + 0 }'
}

expect_installed() { # folder
    for file in $expected_files; do
        [ -f "$1/$file" ] || fail "$file is not installed in $1"
    done
    [ -f "$shortcut" ] || fail "no Start-menu shortcut"
    [ "$(entries)" = 1 ] || fail "$(entries) Add/Remove Programs entries, not one"
    windows_folder=$(winepath -w "$1" | tr -d '\r')
    expect_value DisplayName Ombrix-Metric
    expect_value DisplayVersion 1.0.0.0
    expect_value Publisher Kestrova
    expect_value DisplayIcon "$windows_folder\\Ombrix-Metric.exe,0"
    expect_value InstallLocation "$windows_folder"
    expect_value UninstallString "\"$windows_folder\\Uninstall.exe\""
    expect_value QuietUninstallString "\"$windows_folder\\Uninstall.exe\" /S"
    expect_value NoModify 0x1
    expect_value NoRepair 0x1
    size=$(value EstimatedSize)
    [ -n "$size" ] && [ $((size)) -gt 1000 ] || fail "EstimatedSize is '$size'"
    echo "installed in $windows_folder"
}

expect_removed() { # folder
    [ ! -e "$1" ] || fail "$1 is left: $(ls -R "$1")"
    [ ! -e "$shortcut" ] || fail "the Start-menu shortcut is left"
    [ "$(entries)" = 0 ] || fail "the Add/Remove Programs entry is left"
    echo "nothing left"
}

run_installed() { # folder: calculates, then Exit ends it with status 0
    . "$here/../desktops/drive_main_window.sh"
    wine "$(winepath -w "$1")\\Ombrix-Metric.exe" &
    pid=$!
    await_main_window
    galley_cube_shows_figure "$main" "$work"
    exit_ends_program "$main" "$pid" || fail "the installed program did not end with status 0"
    echo "the installed program calculated and ended with status 0"
}

set_installed_version() { # version
    wine_reg add "$key" /v DisplayVersion /t REG_SZ /d "$1" /f /reg:64 >/dev/null \
        || fail "cannot set the installed version to $1"
}

# The installed program, started and left running: its process id in
# running_pid once its window shows.
start_installed() { # folder
    . "$here/../desktops/drive_main_window.sh"
    wine "$(winepath -w "$1")\\Ombrix-Metric.exe" &
    running_pid=$!
    [ -n "$(window "$main_window_title")" ] || fail "the installed program's window never showed"
}

# An older version as the upgrade finds it: the registry says 0.9 and its
# README differs from this version's.
make_older() { # folder
    set_installed_version 0.9.0.0
    echo "Ombrix-Metric 0.9" >"$1/README.txt"
}

# Whether the folder holds exactly this version's files: the ZIP's, and the
# uninstaller.
expect_new_version() { # folder
    mkdir "$work/zip"
    unzip -q "${installer%.exe}.zip" -d "$work/zip"
    cp -p "$1/Uninstall.exe" "$work/zip"/*/
    diff -r "$work/zip"/* "$1" >"$work/diff" || fail "the folder is not the new version: $(cat "$work/diff")"
    expect_value DisplayVersion 1.0.0.0
    echo "the folder holds the new version, whole"
}

case $case_name in
InstallRunUninstall)
    file "$installer" | grep -q 'PE32+ executable.*x86-64' || fail "not a 64-bit installer: $(file -b "$installer")"
    install
    expect_installed "$default_folder"
    # Nothing in the 32-bit places.
    [ ! -e "$drive/Program Files (x86)/Ombrix-Metric" ] || fail "installed under Program Files (x86)"
    run_installed "$default_folder"
    # The program and the uninstaller as written, signed.
    sh "$here/signature_test.sh" "$default_folder/Ombrix-Metric.exe"
    sh "$here/signature_test.sh" "$default_folder/Uninstall.exe"
    uninstall "$default_folder"
    expect_removed "$default_folder"
    ;;
ReinstallSameOrOlder)
    install
    install
    expect_installed "$default_folder"
    set_installed_version 0.9.0.0
    install
    expect_installed "$default_folder"
    uninstall "$default_folder"
    expect_removed "$default_folder"
    ;;
NewerIsNotReplaced)
    install
    set_installed_version 2.0.0.0
    rm "$default_folder/README.txt"
    status=0
    install || status=$?
    [ "$status" -eq 3 ] || fail "the installer ended with status $status, not 3"
    [ ! -e "$default_folder/README.txt" ] || fail "the installer wrote over the newer version"
    expect_value DisplayVersion 2.0.0.0
    echo "a newer version was kept"
    ;;
OtherFolder)
    folder="$drive/Tools/Cooling Load"
    # As typed at a Windows prompt: /D= last, its spaces unquoted (Wine would
    # quote a single argument with a space, and NSIS takes no quotes there).
    install '/D=C:\Tools\Cooling' 'Load'
    expect_installed "$folder"
    [ ! -e "$default_folder" ] || fail "something went into Program Files too"
    uninstall "$folder"
    expect_removed "$folder"
    ;;
UninstallKeepsUserFiles)
    install
    echo "my notes" >"$default_folder/notes.txt"
    uninstall "$default_folder"
    [ "$(cat "$default_folder/notes.txt")" = "my notes" ] || fail "the user's file was removed"
    [ "$(ls -A "$default_folder")" = notes.txt ] || fail "more is left: $(ls -A "$default_folder")"
    [ "$(entries)" = 0 ] || fail "the Add/Remove Programs entry is left"
    echo "only the user's file is left"
    ;;
UpgradeClosesRunningProgram)
    install
    make_older "$default_folder"
    start_installed "$default_folder"
    # (Not install, which waits for every Wine process, the program's too.)
    status=0
    timeout 120 wine "$installer" /S || status=$?
    [ "$status" -eq 0 ] || fail "the upgrade over the running program ended with status $status"
    timeout 20 sh -c "while kill -0 $running_pid 2>/dev/null; do sleep 0.2; done" \
        || fail "the running program was not closed"
    wineserver -w
    echo "the running program was closed"
    expect_new_version "$default_folder"
    expect_installed "$default_folder"
    ;;
UpgradeLeavesProgramThatWillNotClose)
    install
    make_older "$default_folder"
    start_installed "$default_folder"
    # Stopped, it neither answers the request to close nor ends.
    kill -STOP "$running_pid"
    (cd "$default_folder" && find . -type f -exec sha256sum {} + | sort) >"$work/before"
    # (Not install, which waits for every Wine process to end.)
    status=0
    timeout 120 wine "$installer" /S || status=$?
    kill -CONT "$running_pid"
    [ "$status" -eq 4 ] || fail "the installer ended with status $status, not 4"
    kill -0 "$running_pid" 2>/dev/null || fail "the program is gone"
    (cd "$default_folder" && find . -type f -exec sha256sum {} + | sort) >"$work/after"
    diff "$work/before" "$work/after" || fail "the installer changed the folder"
    expect_value DisplayVersion 0.9.0.0
    echo "the installer gave up with status 4 and changed nothing"
    kill "$running_pid" 2>/dev/null || true
    ;;
*)
    echo "no case $case_name" >&2
    exit 2
    ;;
esac
