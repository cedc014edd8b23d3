#pragma once

#include <QByteArray>
#include <QImage>

// JPEG encoding of stored pictures through libjpeg.

// The image as JPEG at a quality from 1 to 100; empty when the image is null
// or the encoder fails.  Transparent parts are laid on white.
QByteArray EncodeJpeg(const QImage& image, int quality);

// The strong re-encoding applied to large photos before they are stored:
// JPEG at quality 10, same size in pixels.
QByteArray CompressImage(const QImage& image);
// The same for a stored picture (JPEG or BMP bytes); empty when the bytes
// are no picture.
QByteArray CompressImage(const QByteArray& picture);
