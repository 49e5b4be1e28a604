# Sourced by the install-deps scripts.
#
# yy_apt_install PACKAGE...: installs those of the packages that are not
# installed yet, after refreshing the package lists; does nothing at all when
# every one is there. Waits for another installation to finish rather than
# failing on its lock.
yy_apt_install() {
  local p missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get -o DPkg::Lock::Timeout=900 install -y -q "${missing[@]}"
}
