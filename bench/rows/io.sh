# Picture input and output, whole process. Sourced by compare.sh (row, LUMORA_IMG, JPG, PNG, OUT).
PY="${PYTHON3:-/usr/bin/python3}"

row "JPEG decode to PNG" "$LUMORA_IMG convert $JPG $OUT/ours.png" \
  "convert:convert $JPG $OUT/im.png" \
  "gm:gm convert $JPG $OUT/gm.png" \
  "vips:vips copy $JPG $OUT/vips.png" \
  "opencv:$PY -c \"import cv2; cv2.imwrite('$OUT/cv.png', cv2.imread('$JPG'))\""

# Our quality factor 10 is libjpeg's quality 90.
row "JPEG re-encode q90" "$LUMORA_IMG convert $JPG $OUT/ours.jpg --quality 10" \
  "convert:convert $JPG -quality 90 $OUT/im.jpg" \
  "gm:gm convert $JPG -quality 90 $OUT/gm.jpg" \
  "vips:vips copy $JPG $OUT/vips.jpg[Q=90]" \
  "opencv:$PY -c \"import cv2; cv2.imwrite('$OUT/cv.jpg', cv2.imread('$JPG'), [cv2.IMWRITE_JPEG_QUALITY, 90])\""

row "PNG decode to BMP" "$LUMORA_IMG convert $PNG $OUT/ours.bmp" \
  "convert:convert $PNG $OUT/im.bmp" \
  "gm:gm convert $PNG $OUT/gm.bmp" \
  "vips:vips copy $PNG $OUT/vips.bmp" \
  "opencv:$PY -c \"import cv2; cv2.imwrite('$OUT/cv.bmp', cv2.imread('$PNG'))\""
