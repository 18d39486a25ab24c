#pragma once

#include <QImage>
#include <QString>

namespace testsupport {

// Deterministic pictures for tests. Every builder returns an image in `format`; indexed
// formats get a palette that can hold the picture exactly where the depth allows.

// Smooth diagonal gradients per channel with a few hard edges: resembles a photo enough
// for lossy codecs and filters, and shows geometry mistakes (flips, offsets) at once.
QImage photoLike(int width, int height, QImage::Format format = QImage::Format_RGB32, quint32 seed = 1);

// Squares of `cell` pixels alternating between two colours.
QImage checker(int width, int height, int cell, QRgb a, QRgb b, QImage::Format format = QImage::Format_RGB32);

// Uniformly random pixels (fixed seed): the worst case for compression and the best test for exactness.
QImage noise(int width, int height, QImage::Format format = QImage::Format_RGB32, quint32 seed = 7);

// One colour everywhere.
QImage solid(int width, int height, QRgb colour, QImage::Format format = QImage::Format_RGB32);

// Peak signal-to-noise ratio of two images of equal size over R, G and B (dB; infinity when equal).
double psnr(const QImage& a, const QImage& b);

// Largest absolute per-channel difference (alpha included when either image has alpha).
int maxChannelDifference(const QImage& a, const QImage& b);

// Compares pixels with a per-channel tolerance. On a mismatch writes `<name>-expected.png`,
// `<name>-actual.png` and `<name>-diff.png` into the test output folder (LUMORA_TEST_OUTPUT or
// the system temp folder) and returns a message naming them; returns an empty string on a match.
QString compareImages(const QImage& expected, const QImage& actual, int tolerance, const QString& name);

} // namespace testsupport
