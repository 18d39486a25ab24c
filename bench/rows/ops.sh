# Image operations, whole process: load the 12-megapixel JPEG, run one operation, write a JPEG.
# Sourced by compare.sh, which defines row, LUMORA_IMG, JPG, PNG and OUT.
# Peers run their nearest equivalent; a peer without one is left out of that row.
PY="${PYTHON3:-/usr/bin/python3}"
ops_w=$("$LUMORA_IMG" info "$JPG" | awk '/^Width:/ {print $2}')
ops_h=$("$LUMORA_IMG" info "$JPG" | awk '/^Height:/ {print $2}')
# One OpenCV run: read, the given expression on `i`, write.
ops_cv() { echo "$PY -c \"import cv2, numpy as np; i = cv2.imread('$JPG'); cv2.imwrite('$OUT/cv.jpg', $1)\""; }

row "median 5x5" "$LUMORA_IMG apply median:5 $JPG $OUT/ours.jpg" \
  "convert:convert $JPG -statistic Median 5x5 $OUT/im.jpg" \
  "gm:gm convert $JPG -median 2 $OUT/gm.jpg" \
  "vips:vips rank $JPG $OUT/vips.jpg 5 5 12" \
  "opencv:$(ops_cv 'cv2.medianBlur(i, 5)')"

row "median 25x25" "$LUMORA_IMG apply median:25 $JPG $OUT/ours.jpg" \
  "convert:convert $JPG -statistic Median 25x25 $OUT/im.jpg" \
  "gm:gm convert $JPG -median 12 $OUT/gm.jpg" \
  "vips:vips rank $JPG $OUT/vips.jpg 25 25 312" \
  "opencv:$(ops_cv 'cv2.medianBlur(i, 25)')"

row "oilify 7x7" "$LUMORA_IMG apply oilify:7 $JPG $OUT/ours.jpg" \
  "convert:convert $JPG -paint 3 $OUT/im.jpg" \
  "gm:gm convert $JPG -paint 3 $OUT/gm.jpg"

row "average 15x15" "$LUMORA_IMG apply average:15 $JPG $OUT/ours.jpg" \
  "convert:convert $JPG -statistic Mean 15x15 $OUT/im.jpg" \
  "opencv:$(ops_cv 'cv2.blur(i, (15, 15))')"

row "sharpen" "$LUMORA_IMG apply sharpen:500 $JPG $OUT/ours.jpg" \
  "convert:convert $JPG -sharpen 0x1 $OUT/im.jpg" \
  "gm:gm convert $JPG -sharpen 0x1 $OUT/gm.jpg" \
  "vips:vips sharpen $JPG $OUT/vips.jpg" \
  "opencv:$(ops_cv 'cv2.filter2D(i, -1, np.array([[-2, -2, -2], [-2, 25, -2], [-2, -2, -2]], np.float32) / 9)')"

row "emboss" "$LUMORA_IMG apply emboss:3,500 $JPG $OUT/ours.jpg" \
  "convert:convert $JPG -emboss 1 $OUT/im.jpg" \
  "gm:gm convert $JPG -emboss 1 $OUT/gm.jpg" \
  "opencv:$(ops_cv 'cv2.filter2D(cv2.cvtColor(i, cv2.COLOR_BGR2GRAY), -1, np.array([[-5, 0, 0], [0, 0, 0], [0, 0, 5]], np.float32), delta=128)')"

row "posterize 4" "$LUMORA_IMG apply posterize:4 $JPG $OUT/ours.jpg" \
  "convert:convert $JPG -posterize 4 $OUT/im.jpg" \
  "opencv:$(ops_cv 'cv2.LUT(i, (np.round(np.arange(256) * 3 / 255) * 85).astype(np.uint8))')"

row "noise" "$LUMORA_IMG apply noise:300,0 $JPG $OUT/ours.jpg" \
  "convert:convert $JPG -attenuate 0.3 +noise Uniform $OUT/im.jpg" \
  "gm:gm convert $JPG +noise Uniform $OUT/gm.jpg" \
  "opencv:$(ops_cv 'cv2.add(i, np.random.randint(-76, 77, i.shape).astype(np.int16), dtype=cv2.CV_8U)')"

row "mosaic 16" "$LUMORA_IMG apply mosaic:16 $JPG $OUT/ours.jpg" \
  "convert:convert $JPG -scale 6.25% -scale 1600% $OUT/im.jpg" \
  "gm:gm convert $JPG -scale 6.25% -scale 1600% $OUT/gm.jpg" \
  "vips:vips shrink $JPG $OUT/vips-small.v 16 16 && vips zoom $OUT/vips-small.v $OUT/vips.jpg 16 16" \
  "opencv:$(ops_cv 'cv2.resize(cv2.resize(i, None, fx=1/16, fy=1/16, interpolation=cv2.INTER_AREA), (i.shape[1], i.shape[0]), interpolation=cv2.INTER_NEAREST)')"

row "rotate 45 grown" "$LUMORA_IMG apply rotate:4500,1 $JPG $OUT/ours.jpg" \
  "convert:convert $JPG -background white -rotate 45 $OUT/im.jpg" \
  "gm:gm convert $JPG -background white -rotate 45 $OUT/gm.jpg" \
  "vips:vips rotate $JPG $OUT/vips.jpg 45" \
  "opencv:$(ops_cv 'cv2.warpAffine(i, cv2.getRotationMatrix2D((i.shape[1] / 2, i.shape[0] / 2), -45, 1) + [[0, 0, (sum(i.shape[:2]) * 0.7072 - i.shape[1]) / 2], [0, 0, (sum(i.shape[:2]) * 0.7072 - i.shape[0]) / 2]], (int(sum(i.shape[:2]) * 0.7072),) * 2, borderValue=(255, 255, 255))')"

row "shear 20" "$LUMORA_IMG apply shear:2000 $JPG $OUT/ours.jpg" \
  "convert:convert $JPG -background white -shear 20x0 $OUT/im.jpg" \
  "gm:gm convert $JPG -background white -shear 20x0 $OUT/gm.jpg" \
  "vips:vips affine $JPG $OUT/vips.jpg '1 0.364 0 1'" \
  "opencv:$(ops_cv 'cv2.warpAffine(i, np.float32([[1, 0.364, 0], [0, 1, 0]]), (i.shape[1] + int(0.364 * i.shape[0]) + 1, i.shape[0]), borderValue=(255, 255, 255))')"

row "resize 50%" "$LUMORA_IMG apply size:$((ops_w / 2)),$((ops_h / 2)),1 $JPG $OUT/ours.jpg" \
  "convert:convert $JPG -resize 50% $OUT/im.jpg" \
  "gm:gm convert $JPG -resize 50% $OUT/gm.jpg" \
  "vips:vips resize $JPG $OUT/vips.jpg 0.5" \
  "opencv:$(ops_cv 'cv2.resize(i, None, fx=0.5, fy=0.5, interpolation=cv2.INTER_AREA)')"

row "flip" "$LUMORA_IMG apply flip $JPG $OUT/ours.jpg" \
  "convert:convert $JPG -flip $OUT/im.jpg" \
  "gm:gm convert $JPG -flip $OUT/gm.jpg" \
  "vips:vips flip $JPG $OUT/vips.jpg vertical" \
  "opencv:$(ops_cv 'cv2.flip(i, 0)')"

row "gamma 1.5" "$LUMORA_IMG apply gamma:150 $JPG $OUT/ours.jpg" \
  "convert:convert $JPG -gamma 1.5 $OUT/im.jpg" \
  "gm:gm convert $JPG -gamma 1.5 $OUT/gm.jpg" \
  "vips:vips gamma $JPG $OUT/vips.jpg --exponent 1.5" \
  "opencv:$(ops_cv 'cv2.LUT(i, (255 * (np.arange(256) / 255) ** (1 / 1.5)).astype(np.uint8))')"

row "hue shift" "$LUMORA_IMG apply hue:60 $JPG $OUT/ours.jpg" \
  "convert:convert $JPG -modulate 100,100,133 $OUT/im.jpg" \
  "gm:gm convert $JPG -modulate 100,100,133 $OUT/gm.jpg" \
  "opencv:$(ops_cv 'cv2.cvtColor(cv2.merge([(cv2.split(cv2.cvtColor(i, cv2.COLOR_BGR2HSV))[0] + 30) % 180] + list(cv2.split(cv2.cvtColor(i, cv2.COLOR_BGR2HSV))[1:])), cv2.COLOR_HSV2BGR)')"

row "unique colours" "$LUMORA_IMG apply colorcount $JPG" \
  "convert:convert $JPG -format %k info:" \
  "gm:gm identify -format %k $JPG" \
  "opencv:$PY -c \"import cv2, numpy as np; i = cv2.imread('$JPG').astype(np.uint32); print(np.unique(i[..., 0] << 16 | i[..., 1] << 8 | i[..., 2]).size)\""
