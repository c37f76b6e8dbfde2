#!/usr/bin/env bash
# The layering check on a small tree with known faults: it must fail and name exactly
# these includes (file:line), and nothing that is allowed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$("$1" "$here/fixture")
rc=$?
if [ $rc -ne 1 ]; then
  echo "expected exit code 1, got $rc"
  exit 1
fi
diff <(LC_ALL=C sort <<<"$out") <(LC_ALL=C sort "$here/expected.txt")
