#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one
# is missing; as root directly, otherwise through sudo.
set -euo pipefail
pkgs=(cmake g++ make clang libclang-rt-14-dev googletest libgtest-dev libbenchmark-dev
      libmotif-dev libxpm-dev libxmu-dev libxt-dev libx11-dev
      xvfb xauth x11-apps x11-utils x11-xserver-utils xdotool xclip xsel xterm
      imagemagick xfonts-base xfonts-75dpi xfonts-100dpi xfonts-scalable twm mwm valgrind libxfixes-dev libxtst-dev python3
      man-db groff-base desktop-file-utils dpkg-dev)
missing=()
for p in "${pkgs[@]}"; do
  # a package whose triggers wait (man-db while another run's dpkg installs
  # a manual page) is installed all the same
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null |
    grep -qE "install ok (installed|triggers-pending|triggers-awaited)" || missing+=("$p")
done
# The editor the program starts by default ("xterm -e vi"): any vi will do.
command -v vi >/dev/null 2>&1 || missing+=(vim-tiny)
[ ${#missing[@]} -eq 0 ] && exit 0
echo "deps: installing ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# another package tool at work (a second checkout's run) is waited for
lock=(-o DPkg::Lock::Timeout=600)
"${sudo[@]}" apt-get "${lock[@]}" update -qq
"${sudo[@]}" apt-get "${lock[@]}" install -y --no-install-recommends "${missing[@]}"
