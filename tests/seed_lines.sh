# Sourced by the kill and crash tests.

first_line() {  # FILE: its first line without its CR LF; fails if it is not ended by CR LF
  local line
  IFS= read -r line < "$1" || return 1
  [ "${line%$'\r'}" != "$line" ] || return 1
  printf '%s' "${line%$'\r'}"
}
