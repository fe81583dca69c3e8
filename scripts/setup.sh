#!/usr/bin/env bash
# Installs the Debian packages the project needs and builds it (preset "dev").
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkg-config binutils \
  googletest libgtest-dev libgmock-dev libbenchmark-dev \
  sqlite3 libffi-dev libsqlite3-dev zlib1g-dev libfontconfig-dev qt6-base-dev libzint-dev libxlsxwriter-dev \
  poppler-utils xvfb xauth fonts-dejavu-core fonts-liberation2 >/dev/null
cmake --preset dev >/dev/null
cmake --build --preset dev
