/*
 * Converts between encoded picture files and TBitmap, with QImage as the step between. Both
 * directions go through Format_ARGB32, whose pixels have the layout of the bitmap's own, and fill
 * the caller's output as the last step, so a failed call leaves it as it was.
 */
#include "platform/qt/image_decoder.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <limits>
#include <utility>

namespace vendrel {

bool QtImageDecoder::DecodeImage(std::span<const uint8_t> Bytes, TBitmap& Image) {
    // The size is passed to QImage as an int, so a longer input is refused before the cast could
    // change its value.
    if (Bytes.empty() || Bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        return false;
    }
    QImage decoded = QImage::fromData(Bytes.data(), static_cast<int>(Bytes.size()));
    if (decoded.isNull()) {
        return false;
    }
    // Files decode to many layouts (palette, grey, 24-bit); the row copy below needs 32-bit pixels
    // with alpha not multiplied into the colours.
    decoded = decoded.convertToFormat(QImage::Format_ARGB32);
    TBitmap bitmap(decoded.width(), decoded.height());
    // A QRgb is our $AARRGGBB word: the rows copy as they are.
    const auto width = static_cast<size_t>(decoded.width());
    for (int y = 0; y < decoded.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(decoded.constScanLine(y));
        std::copy(row, row + width, bitmap.Pixels().begin() + static_cast<std::ptrdiff_t>(y * width));
    }
    Image = std::move(bitmap);
    return true;
}

bool QtImageDecoder::EncodePng(const TBitmap& Image, std::vector<uint8_t>& Bytes) {
    if (Image.Width() <= 0 || Image.Height() <= 0) {
        return false;
    }
    QImage image(Image.Width(), Image.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < Image.Height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < Image.Width(); ++x) {
            row[x] = Image.Pixel(x, y);
        }
    }
    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        return false;
    }
    // Reached when the whole picture was written, so Bytes never receives part of a PNG.
    Bytes.assign(data.begin(), data.end());
    return true;
}

} // namespace vendrel
