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

# 3. Settings keys are named only in src/settings: no other file spells a section or a key
#    name of the key table as a string.
names=$(sed -n 's/^ *{K::[A-Za-z]*, "\([^"]*\)", "\([^"]*\)".*/\1\n\2/p' settings/settings.cpp | sort -u)
if [ -z "$names" ]; then
  echo "settings/settings.cpp: no key table found"
  status=1
fi
# "Export" names a section and "Font" a key; both are also captions and dialog titles.
names=$(grep -vxE 'Export|Font' <<<"$names")
pattern=$(printf '"%s"|' $names Recent)
pattern=${pattern%|}
# Comments may name keys; code may not (the text after "//" is left out).
breach "settings key outside settings/" \
  "$(grep -rnE --include='*.h' --include='*.cpp' "$pattern" . | grep -v '^./settings/' \
     | while IFS= read -r hit; do
         code=${hit#*:*:}
         code=${code%%//*}
         grep -qE "$pattern" <<<"$code" && echo "$hit"
       done)"

# 4. Message boxes and file dialogs are built by the prompts implementation, or by a dialog or
#    window that shows them over itself (a .cpp whose header declares a QDialog or QMainWindow).
while IFS= read -r file; do
  [ -n "$file" ] || continue
  case $file in ui/dialogprompts.*) continue ;; esac
  header=${file%.cpp}.h
  [ -f "$header" ] && grep -qE 'public (QDialog|QMainWindow)' "$header" && continue
  breach "message box or file dialog outside the prompts" "$(grep -nE 'QMessageBox|QFileDialog' "$file" | sed "s|^|$file:|")"
done <<<"$(grep -rlE --include='*.h' --include='*.cpp' 'QMessageBox|QFileDialog' .  | sed 's|^\./||')"

exit $status
