#!/bin/sh
# Builds the Debian package from the build folder, checks its fields, file list and dependencies with dpkg-deb,
# extracts it into a temporary folder (it is never installed) and runs the extracted programs against a device
# root copied from the package's default root; checks each man page with man --warnings; runs lintian when it
# is installed (./dev package installs it).
#
#   package_test.sh BUILD_DIR
set -eu
build="$(cd "$1" && pwd)"
work="$(mktemp -d "$build/package-test-XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0
started="$(date +%s)"
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
ok() { echo "ok - $*"; }

for tool in cpack dpkg-deb man; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (./dev installs it)"; exit 1; }
done

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
set -- "$work"/out/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "FAILED: expected one package in $work/out"; ls "$work/out"; exit 1; }
deb="$1"
echo "# built $(basename "$deb") in $(($(date +%s) - started)) s"

# Fields: dependencies come from dpkg-shlibdeps, so the libraries the programs link are there.
[ "$(dpkg-deb --field "$deb" Package)" = togglepane ] && ok "the package is named togglepane" || fail "Package"
# One version: the application bundle's, which its About screen shows.
source_dir="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")"
bundle_version="$(sed -n '/CFBundleShortVersionString/{n;s/.*<string>\(.*\)<\/string>.*/\1/p}' "$source_dir/app/bundle/Info.plist")"
[ -n "$bundle_version" ] && [ "$(dpkg-deb --field "$deb" Version)" = "$bundle_version" ] &&
  ok "the package's version is the application's ($bundle_version)" ||
  fail "the package says version $(dpkg-deb --field "$deb" Version), the application $bundle_version"
depends="$(dpkg-deb --field "$deb" Depends)"
echo "# Depends: $depends"
for lib in libc6 libstdc++6 libplist libpng; do
  case "$depends" in *"$lib"*) ok "depends on $lib" ;; *) fail "no dependency on $lib" ;; esac
done
dpkg-deb --info "$deb" conffiles 2>/dev/null | grep -qx /etc/default/togglepaned &&
  ok "/etc/default/togglepaned is a conffile" || fail "/etc/default/togglepaned is not a conffile"

# The file list.
dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's#^\./#/#' >"$work/files"
for path in /usr/bin/togglepane /usr/bin/respring /usr/bin/togglepaned /usr/bin/freemem /usr/bin/notifyutil \
            /usr/bin/springboard /usr/share/man/man1/springboard.1.gz /usr/share/lintian/overrides/togglepane \
            /lib/systemd/system/togglepaned.service /etc/default/togglepaned \
            /usr/share/man/man1/togglepane.1.gz /usr/share/man/man1/respring.1.gz /usr/share/man/man1/freemem.1.gz \
            /usr/share/man/man1/notifyutil.1.gz /usr/share/man/man8/togglepaned.8.gz \
            /usr/share/doc/togglepane/copyright /usr/share/doc/togglepane/changelog.gz \
            /usr/share/togglepane/root/Applications/Togglepane.app/Info.plist \
            /usr/share/togglepane/root/Applications/Togglepane.app/Toggles.png \
            /usr/share/togglepane/root/System/Library/CoreServices/SystemVersion.plist \
            /usr/share/togglepane/root/var/mobile/Library/Togglepane/Themes/Default/Close.png \
            /usr/share/togglepane/root/usr/bin/respring /usr/share/togglepane/root/usr/bin/launchctl \
            /usr/share/togglepane/root/usr/lib/hide.dylib; do
  grep -qx "$path" "$work/files" || fail "$path is not in the package"
done
for module in http_client.so web_server.so; do
  grep -q "^/usr/lib/[^/]*/togglepane/$module\$" "$work/files" ||
    fail "$module is not in the package's private library folder"
done
ok "the file list holds the programs, their modules, the unit, the man pages and the default root"
if grep -q '^/\(home\|root\|tmp\|opt\|usr/local\|work\)/' "$work/files"; then fail "files outside the usual places"; fi

# Extract (never install) and look at what landed.
dpkg-deb -x "$deb" "$work/x"
x="$work/x"
find "$x/usr/share" -type f -exec perl -e '
  for (@ARGV) { open(my $f, "<", $_) or next; read($f, my $magic, 4); print "$_\n" if $magic eq "\x7fELF" }' {} + \
  >"$work/elf"
[ ! -s "$work/elf" ] && ok "no compiled file under /usr/share" || fail "compiled files under /usr/share: $(cat "$work/elf")"
grep -q '^EnvironmentFile=-/etc/default/togglepaned' "$x/lib/systemd/system/togglepaned.service" &&
  grep -q '^ExecCondition=' "$x/lib/systemd/system/togglepaned.service" &&
  ok "the unit takes its root from /etc/default/togglepaned and starts nothing without one" ||
  fail "the unit's root settings"
! grep -q '^TOGGLEPANE_ROOT=' "$x/etc/default/togglepaned" && ok "the settings file names no root yet" ||
  fail "the settings file names a root"

# A working root from the package's default root, links followed, as the man page tells users to make it.
cp -RL "$x/usr/share/togglepane/root" "$work/root"
root="$work/root"
[ -f "$root/usr/lib/hide.dylib" ] && [ -x "$root/usr/bin/respring" ] && ok "the copied root is complete" ||
  fail "the copied root lacks its compiled files"
# Turn Wi-Fi off in the window's toggle list, leave the list and open it again: the change was stored (an off
# toggle moves to the end of the list, hence the scroll).
printf 'screen\ntap Set Window Toggles\nswitch Wi-Fi off\nback\ntap Set Window Toggles\nscroll Wi-Fi\nscreen\nhome\n' |
  "$x/usr/bin/togglepane" --root "$root" --script >"$work/script.out" 2>"$work/script.err" ||
  fail "togglepane --script ended with status $?"
grep -q 'section: Togglepane Setup' "$work/script.out" && grep -q 'title: Set Toggles' "$work/script.out" &&
  ! grep -q '^error' "$work/script.out" && ok "togglepane --script runs from the extracted package" ||
  { fail "togglepane --script"; cat "$work/script.out" "$work/script.err"; }
grep -q 'row: Wi-Fi | switch=off' "$work/script.out" && ok "a switched toggle stays off in the copied root" ||
  fail "the Wi-Fi toggle did not stay off"
# The browser front end's server is a module the program finds beside it in the installed layout; without
# it, --serve says so and ends instead of serving nothing.
serve_ok=""
"$x/usr/bin/togglepane" --root "$root" --serve 127.0.0.1:0 >"$work/serve.out" 2>"$work/serve.err" &
serve_pid=$!
for _ in $(seq 50); do
  grep -q '^Open http://127.0.0.1:[0-9]*/?token=' "$work/serve.out" && { serve_ok=yes; break; }
  kill -0 "$serve_pid" 2>/dev/null || break
  sleep 0.1
done
kill "$serve_pid" 2>/dev/null; wait "$serve_pid" 2>/dev/null || true
[ -n "$serve_ok" ] && ok "togglepane --serve loads its server module from the package" ||
  { fail "togglepane --serve from the package"; cat "$work/serve.out" "$work/serve.err"; }
module="$(find "$x/usr/lib" -name web_server.so)"
mv "$module" "$work/web_server.so.aside"
status=0
"$x/usr/bin/togglepane" --root "$root" --serve 127.0.0.1:0 >/dev/null 2>"$work/serve.err" </dev/null || status=$?
mv "$work/web_server.so.aside" "$module"
[ "$status" -eq 1 ] && grep -q '^togglepane: cannot load the web server: .*web_server.so' "$work/serve.err" &&
  ok "without its server module, togglepane --serve says so" ||
  { fail "togglepane --serve without its module (status $status)"; cat "$work/serve.err"; }
# The home screen stand-in from the package shows the toggle window the root configures.
printf 'window\nscreen\n' | "$x/usr/bin/springboard" --root "$root" --script >"$work/board.out" 2>&1 &&
  grep -q '^window: theme ' "$work/board.out" && ok "springboard from the package shows the toggle window" ||
  { fail "springboard --script from the package"; cat "$work/board.out"; }
rm -f "$root/var/log/commands.log"
"$x/usr/bin/respring" --root "$root" >/dev/null 2>&1 && [ -s "$root/var/log/commands.log" ] &&
  ok "respring from the package records its commands in the root" || fail "respring from the package"
"$x/usr/bin/notifyutil" --root "$root" -p com.togglepane.respring && ok "notifyutil posts" || fail "notifyutil -p"
"$x/usr/bin/togglepaned" --root "$work/no-such-root" >/dev/null 2>&1 && fail "togglepaned took a missing root" ||
  ok "togglepaned refuses a missing root"

# Man pages: roff without warnings, and the sections users look for.
for page in "$x"/usr/share/man/man1/*.1.gz "$x"/usr/share/man/man8/*.8.gz; do
  name="$(basename "$page")"
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man --warnings $name: $warnings"
  text="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES; do
    printf '%s\n' "$text" | grep -q "^$section" || fail "$name has no $section section"
  done
  # Written for a reader: not the option parser's notes ("Excludes: --script", "TEXT", "FLOAT:NUMBER").
  notes="$(printf '%s\n' "$text" | sed -n '/^OPTIONS/,/^[A-Z]/p' | grep -E 'Excludes:|Needs:|[A-Z]+:NUMBER| TEXT( |$)' || true)"
  [ -z "$notes" ] || fail "$name carries the option parser's notes: $notes"
done
ok "each man page formats without warnings, has its sections and no option-parser notes"

if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" >"$work/lintian.out" 2>&1 && ok "lintian finds no error" ||
    { fail "lintian"; cat "$work/lintian.out"; }
  ! grep -q 'ds-store' "$work/lintian.out" && ok "the default root's .DS_Store files are overridden with a reason" ||
    { fail "lintian still warns of .DS_Store files"; grep 'ds-store' "$work/lintian.out"; }
else
  echo "# lintian is not installed: not run (./dev package installs and runs it)"
fi

echo "# $(($(date +%s) - started)) s in all"
[ "$failures" -eq 0 ] && echo PASSED || { echo "FAILED ($failures)"; exit 1; }
