/*
 * Flattens an image onto white, encodes it in memory with libjpeg and returns the bytes. Both
 * CompressImage overloads end in EncodeJpeg; stored bytes are decoded to an image first. An
 * encoder error leaves libjpeg by a long jump and reaches the caller as an empty array.
 */
#include "core/ImageCompress.h"

#include <QPainter>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace {

constexpr int CompressQuality = 10;

// libjpeg's default error handler ends the process; this one jumps back.
struct ErrorManager
{
    // Must stay the first member: libjpeg knows only the address of `base`, and onError casts it
    // back to the whole structure to reach `jump`.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void onError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Replaces libjpeg's default output of messages to stderr with nothing.
void onMessage(j_common_ptr) {}

// Only plain C data lives between setjmp and the end of the encoding.
bool encodeRgb(const uchar* pixels, int width, int height, qsizetype stride, int quality,
               unsigned char** out, unsigned long* outSize)
{
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.output_message = onMessage;
    // Gives 0 on the first pass and 1 when onError jumps back. It has to be set before the create
    // call below, which can already raise an error.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // With a null buffer to start from, libjpeg allocates the output itself and enlarges it as
    // needed.
    jpeg_mem_dest(&info, out, outSize);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Rows are found by stride, not by width times 3, since QImage pads each row to 4 bytes: 5
        // pixels are 15 bytes of data in a row of 16.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + qsizetype(info.next_scanline) * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

QByteArray EncodeJpeg(const QImage& image, int quality)
{
    if (image.isNull())
        return {};
    // Drawn onto a new opaque bitmap of its own size.
    QImage rgb(image.size(), QImage::Format_RGB888);
    // A new QImage has undefined pixels, so the white must be laid before drawing.
    rgb.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&rgb);
        painter.drawImage(0, 0, image);
    }
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = encodeRgb(rgb.constBits(), rgb.width(), rgb.height(), rgb.bytesPerLine(),
                              qBound(1, quality, 100), &buffer, &size);
    QByteArray result;
    if (ok && buffer)
        result = QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return result;
}

QByteArray CompressImage(const QImage& image)
{
    return EncodeJpeg(image, CompressQuality);
}

QByteArray CompressImage(const QByteArray& picture)
{
    // The picture's own type first, then JPEG.
    QImage image = QImage::fromData(picture);
    if (image.isNull())
        image = QImage::fromData(picture, "JPEG");
    return image.isNull() ? QByteArray() : CompressImage(image);
}
