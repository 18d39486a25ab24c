#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Lumora 4 needs.
# Safe to run again: packages already present are skipped, and the package lists are
# refreshed at most once per run (and only when something is missing).
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config clang-format
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins libqt6svg6
  libgl-dev
  # imaging
  libjpeg62-turbo-dev libmagick++-6.q16-dev libavcodec-dev libavformat-dev libavutil-dev
  libswscale-dev liblcms2-dev ghostscript libpng-dev libtiff-dev
  # today's camera and phone formats, and their metadata
  libheif-dev libjxl-dev libraw-dev libexiv2-dev
  # zip archives
  libzip-dev
  # e-mail: vmime in the mail process, the keyring, loopback servers and a test authority
  libvmime-dev libgnutls28-dev qtkeychain-qt6-dev libsecret-1-0 dovecot-imapd dovecot-pop3d python3-aiosmtpd
  gnome-keyring dbus openssl ca-certificates
  # media: playing (Qt Multimedia over GStreamer, MIDI through fluidsynth and a General MIDI sound
  # font), CD audio (libcdio), saving a piece of a video (FFmpeg); the tests make their media with
  # the ffmpeg command
  qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav timgm6mb-soundfont libcdio-dev libswresample-dev ffmpeg
  # installing: the MIME database the desktop entry is made from, the package and its checks
  shared-mime-info dpkg-dev desktop-file-utils appstream lintian
  # web pages and PDF in the document tab (WebEngine brings its helper process)
  qt6-webengine-dev qt6-pdf-dev
  # scanning: SANE (its test backend is the scanner in tests; scanimage -L checks a setup)
  libsane-dev libsane1 sane-utils
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev poppler-utils
  netpbm libheif-examples libavif-bin libjxl-tools exiv2 libvips-tools
  # headless runs and screenshots
  xvfb xauth x11-utils fonts-dejavu-core
  # driving the running program by keyboard in tests (the slide show runner)
  xdotool
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
