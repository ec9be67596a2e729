# Shared by the scripts in this folder. Leaves the shell in the project's root.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs=${TESSARY_JOBS:-$(nproc)}

say() { printf '==> %s\n' "$*" >&2; }

# install_packages GROUP...: installs what is missing from those groups of packages.txt.
install_packages() {
  local package missing=() as_root=()
  for package in $(awk -v wanted=" $* " '
      /^\[/ { take = index(wanted, " " substr($0, 2, length($0) - 2) " "); next }
      take && /^[a-z]/' scripts/packages.txt); do
    [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed* ]] ||
      missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  say "Installing ${missing[*]}"
  ((EUID == 0)) || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# build PRESET [TARGET...]
build() {
  local preset=$1
  shift
  say "Building ($preset)"
  cmake --preset "$preset" --log-level=WARNING >/dev/null
  cmake --build "build/$preset" -j "$jobs" ${1:+--target "$@"}
}
