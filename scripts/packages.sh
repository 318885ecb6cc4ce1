# Debian 12 packages the build, the tests and the program need; sourced by
# scripts/test and scripts/run, which install what is missing.
ORVEX_PACKAGES=(cmake ninja-build g++ clang lld libclang-rt-14-dev pkg-config
                libwxgtk3.2-dev libagg-dev libexpat1-dev libgtest-dev libgmock-dev libbenchmark-dev
                libx11-dev libxext-dev xvfb xauth fonts-dejavu-core fonts-dseg python3 imagemagick
                openbox x11-utils)

# Installs the packages of the list that are missing (apt-get, through
# sudo when not root).
orvex_install_missing()
{
  local missing=() p sudo=""
  for p in "${ORVEX_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "== installing: ${missing[*]}"
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
