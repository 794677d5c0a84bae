#!/usr/bin/env bash
# Installs the build into a fresh prefix whose path holds capitals, spaces and brackets, runs the
# setup programs there as an installer would, and documents the sample database with the
# installed program. Usage: test_install.sh BUILD_FOLDER
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/Ostwick Apps [Trial]/Catalogix 1.0"
program="$prefix/lib/catalogix"
export CATALOGIX_SETTINGS_DIR="$work/settings"
export CATALOGIX_COMPONENT_REGISTRY="$work/data/Components.ini"
export CATALOGIX_USER_SERVERS_DIR="$work/no-user-servers"
unset DISPLAY WAYLAND_DISPLAY

failures=0
check() { # description, command...
    local description="$1"
    shift
    if "$@"; then
        echo "ok: $description"
    else
        echo "FAILED: $description"
        failures=$((failures + 1))
    fi
}
no_placeholder() { ! grep -qF '[APP_PATH]' "$program/Reports.xml" "$program/vsw.dsn"; }
all_crlf() { ! grep -q $'[^\r]$' "$1"; }
quiet() { [ ! -s "$1" ]; }

cmake --install "$build" --prefix "$prefix" > "$work/install.log"

for file in catalogix catalogix-batch lanthorn quillet tessel Binn/sqldmo.so Reports.xml \
            vsw.dsn readme.txt Servers/Harbor.json Servers/Lantern7.json; do
    check "installed $file" test -f "$program/$file"
done
check "empty ReportData/" test -d "$program/ReportData"
check "bin/catalogix links to the program" test "$prefix/bin/catalogix" -ef "$program/catalogix"
check "icon" test -f "$prefix/share/icons/hicolor/scalable/apps/catalogix.svg"
check "desktop entry starts the program" \
    grep -qxF "Exec=\"$program/catalogix\"" "$prefix/share/applications/catalogix.desktop"

# quillet ran at installation: the program folder in its real case, CR LF line ends.
check "vsw.dsn names the report data folder" grep -qF "DefaultDir=$program/ReportData" "$program/vsw.dsn"
check "Reports.xml names vsw.dsn" grep -qF "dataSource=\"$program/vsw.dsn\"" "$program/Reports.xml"
check "no placeholder left" no_placeholder
check "Reports.xml lines end with CR LF" all_crlf "$program/Reports.xml"
check "no work file left" test ! -e "$program/temp.txt"

# A second installation over the first sets the folder up again, once.
cmake --install "$build" --prefix "$prefix" > "$work/install2.log"
check "second install: still one folder per line" \
    test "$(grep -cF "DefaultDir=$program/ReportData" "$program/vsw.dsn")" = 1

# lanthorn registers the installed module for this user.
"$program/lanthorn" 2> "$work/lanthorn.err"
check "lanthorn shows no message" quiet "$work/lanthorn.err"
check "the registry names the installed module" \
    grep -qF "$program/Binn/sqldmo.so" "$CATALOGIX_COMPONENT_REGISTRY"

# tessel without a display: the wizard is not open.
"$program/tessel" 2> "$work/tessel.err"
check "tessel shows no message" quiet "$work/tessel.err"
check "tessel recorded 0" grep -qx 'Status=0' "$CATALOGIX_SETTINGS_DIR/Ostwick Catalogix.ini"

# The installed program documents the sample database.
check "documents Chandlery" "$prefix/bin/catalogix-batch" --server HARBOR --nt \
    --database "Chandlery (sa)" > "$work/batch.out" 2> "$work/batch.err"
check "62 report data files" test "$(find "$program/ReportData" -name '*.txt' | wc -l)" = 62
check "tables documented" grep -q '|' "$program/ReportData/TableProps.txt"
# The report engine follows the rewritten paths of Reports.xml and vsw.dsn.
check "renders the report to PDF" "$prefix/bin/catalogix-batch" --server HARBOR --nt \
    --database "Chandlery (sa)" --pdf "$work/Chandlery report.pdf" > "$work/pdf.out" 2> "$work/pdf.err"
check "the PDF has pages" test -s "$work/Chandlery report.pdf"

if [ "$failures" -ne 0 ]; then
    cat "$work/install.log" "$work/batch.err" "$work/pdf.err" "$work/lanthorn.err" >&2
    exit 1
fi
