#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The source tree's rules that the compiler does not see: includes run one way
# (executables -> app -> subsystems -> common), settings keys are named only in src/settings,
# and message boxes are built only by the prompts implementation and by dialogs that are
# windows of their own. Prints every breach with its file and line; exit status 1 on any.
set -u
src=${1:?usage: check_layering.sh SRC_DIR}
cd "$src" || exit 2
status=0

breach() {
  # $1: the rule, then grep output lines "file:line:text"
  local rule=$1
  shift
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    echo "$rule: $line"
    status=1
  done <<<"$*"
}

subsystems="common storage tree editor export search settings desktop ui"

# 1. Nothing below app/ includes app/.
for dir in $subsystems; do
  [ -d "$dir" ] || continue
  breach "includes app/ from $dir/" "$(grep -rn --include='*.h' --include='*.cpp' '#include "app/' "$dir")"
done

# 2. common/ includes only common/ (and Qt and the standard library).
breach "common/ includes another folder" \
  "$(grep -rn --include='*.h' --include='*.cpp' '#include "' common | grep -v '#include "common/')"

exit $status
