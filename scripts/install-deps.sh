#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Idempotent: packages already present are skipped, so a warm machine pays nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev libqt5serialport5-dev
  qtmultimedia5-dev libqt5xml5 libqt5concurrent5 libqt5test5
  libboost-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libopenblas-dev libopenblas-serial-dev libopenblas0-serial liblapacke-dev
  libgstreamer1.0-dev
  libgraphviz-dev  # the layout benchmarks' peer (bench only)
  libudev-dev
  clang libclang-rt-14-dev  # the fuzz build (-DORV_FUZZ=ON)
  libfftw3-dev  # the image kit's Fourier and cosine transforms
  libopencv-dev  # the image kit and the image operations (core, imgproc, calib3d, photo, features2d)
  libopencv-features2d-dev  # FAST corners: the tests' and benchmarks' peer only
  libavformat-dev libavcodec-dev libavutil-dev libavdevice-dev libswscale-dev
  ffmpeg  # test videos, the video demo's file, the decode benchmark's peer
  xauth xvfb x11-apps netpbm  # run-demo.sh --xvfb: the screen taken with xwd, made a PNG with netpbm
  fonts-liberation2 fonts-dejavu-core  # graph view labels: "Times New Roman" metrics, fallback faces
  p7zip-full libquazip1-qt5-dev tar  # the sensor plug-in: archive listing and extraction, gzip members
  libmxml-dev  # the sensor plug-in: its parameter files
  libcgal-dev  # the sensor plug-in: Delaunay triangles of the floor depth maps (header-only)
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
