#!/usr/bin/env bash
# Runs Ardour's VST 2.x plug-in scanner, a host nobody here wrote, on a plug-in library
# and checks the record it writes to its cache. The scanner's exit status does not say
# whether the plug-in was indexed; only the record does.
#
# usage: ardour_scan_check.sh WORKDIR PLUGIN ATTRIBUTE=VALUE...
# Each ATTRIBUTE=VALUE must appear in the plug-in's record, e.g. name=Kestrel.
set -uo pipefail
scanner=/usr/lib/ardour7/ardour-vst-scanner
[ $# -ge 3 ] || { echo "usage: $0 WORKDIR PLUGIN ATTRIBUTE=VALUE..." >&2; exit 2; }
workdir=$1
plugin=$(realpath -- "$2") || { echo "no plug-in at $2" >&2; exit 1; }
shift 2
if [ ! -x "$scanner" ]; then
    echo "FAIL: $scanner is missing (Debian package ardour; scripts/install-deps.sh installs it)"
    exit 1
fi

# A private cache and home: the scanner writes nothing outside them.
rm -rf "$workdir"
mkdir -p "$workdir/cache" "$workdir/home"
XDG_CACHE_HOME="$workdir/cache" HOME="$workdir/home" LD_LIBRARY_PATH=/usr/lib/ardour7 \
    timeout 120 "$scanner" --force "$plugin" >"$workdir/scanner.log" 2>&1
echo "scanner exit status $? (not used); its output:"
sed 's/^/  /' "$workdir/scanner.log"

shopt -s nullglob
records=("$workdir"/cache/ardour7/vst/*.v2i)
if [ ${#records[@]} -ne 1 ]; then
    echo "FAIL: expected one record under $workdir/cache/ardour7/vst/, found ${#records[@]}"
    exit 1
fi
record=${records[0]}
echo "record $record:"
sed 's/^/  /' "$record"

failed=0
check() {  # element attribute expected
    local value
    value=$(grep -o "<$1 [^>]*" "$record" | grep -o " $2=\"[^\"]*\"" | head -n 1 | sed 's/^[^"]*"//; s/"$//')
    if [ "$value" != "$3" ]; then
        echo "FAIL: $1 $2 is \"$value\", expected \"$3\""
        failed=1
    fi
}
infos=$(grep -c "<VST2Info " "$record")
if [ "$infos" -ne 1 ]; then
    echo "FAIL: the record holds $infos plug-in entries, expected 1"
    failed=1
fi
check VST2Cache binary "$plugin"
for pair in "$@"; do
    check VST2Info "${pair%%=*}" "${pair#*=}"
done
[ $failed -eq 0 ] && echo "PASS: the scanner indexed $plugin as expected"
exit $failed
