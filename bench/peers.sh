# Sourced by the benchmark scripts: installs the Debian packages of peer tools that are
# missing (benchmarks only; never linked into the program), with sudo when not root, and makes
# the pictures they share.
install_peers() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing benchmark peers: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q >&2
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
}

# make_photo_set WORK PICS COUNT LUMORA_IMG: COUNT photo-like JPEGs of 4000 x 3000 named
# IMG_0001.JPG ... in PICS, drawn by bench/makephoto.c and saved at 20 qualities so that the
# files differ in size as a camera's do. WORK is scratch space.
make_photo_set() {
  local work=$1 pics=$2 count=$3 img=$4 here q i
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  cc -O2 -o "$work/makephoto" "$here/makephoto.c" -lm
  "$work/makephoto" 4000 3000 >"$work/photo.ppm"
  for q in $(seq 0 19); do
    "$img" convert "$work/photo.ppm" "$work/q$q.jpg" --quality $((5 + q)) >/dev/null
  done
  rm -f "$work/photo.ppm"
  for i in $(seq 1 "$count"); do
    cp "$work/q$((i % 20)).jpg" "$(printf '%s/IMG_%04d.JPG' "$pics" "$i")"
  done
  rm -f "$work"/q*.jpg
}
