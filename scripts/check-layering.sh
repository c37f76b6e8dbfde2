#!/usr/bin/env bash
# Keeps the product folders layered: a folder may include only the folders listed for it
# below, so the include graph between folders has no cycle. Every top-level folder that
# holds C or C++ sources is checked, including folders added later; one missing from the
# table fails until it is given its place. Prints each offending include as file:line.
# Usage: check-layering.sh [SOURCE_ROOT]   (exit 0 when clean, 1 otherwise)
set -uo pipefail
root=${1:-.}
cd "$root" || exit 2

# Folder -> the folders it may include (besides itself). Keep README.md's Layout in step.
declare -A allowed=(
  [sys]=""
  [contract]=""
  [basic]="sys"
  [param]="sys contract basic"
  [preset]="sys contract basic"
  [midi]="sys contract basic param"
  [dsp]="sys contract basic param preset midi"
  [skinui]="sys"
  [editor]="sys contract basic param preset midi dsp skinui"
  [frame]="sys contract basic param preset midi dsp skinui editor"
)
# Folders outside the product: they may include any product folder, and none may include them.
not_product="tests tools bench fuzz resources cmake scripts build out"

is_not_product() { [[ " $not_product " == *" $1 "* ]]; }

status=0
for dir in */; do
  folder=${dir%/}
  is_not_product "$folder" && continue
  mapfile -t sources < <(find "$folder" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cpp' \) | sort)
  [ ${#sources[@]} -eq 0 ] && continue
  if [ -z "${allowed[$folder]+set}" ]; then
    echo "$folder/: folder not in the layering table of ${BASH_SOURCE[0]##*/}"
    status=1
    continue
  fi
  while IFS=: read -r file line target; do
    [ "$target" = "$folder" ] && continue
    [ -d "$target" ] || continue   # not a folder of this tree (a system or generated header)
    if is_not_product "$target" || [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "$file:$line: $folder/ must not include $target/"
      status=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "${sources[@]}" /dev/null |
           sed -E 's#^([^:]+):([0-9]+):[^"]*"([^"/]+)/.*#\1:\2:\3#')
done
exit $status
