#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QSqlDatabase>
#include <QString>

class QPrinter;

// Owner kinds of `ImgDataInfo` rows (`Flag`).
enum TImgOwner {
    imVehiclePhoto = 0,
    imVehicleAccident = 1,
    imCustomer = 2,
    imEquipmentAccident = 3,
    imDesign = 4,
    imProductionOrder = 5,
    imServiceOrder = 6,
};

// The pictures of one record in `ImgDataInfo`, one row per picture.
namespace PictureStore {

// Removes the owner's rows without a picture (unfinished additions), then
// gives the keys of its pictures in the order they were added.
bool list(QSqlDatabase db, int owner, int kind, QList<int>* ids, QString* error = nullptr);
// The stored stream of one picture and its version (core/RecordVersion.h);
// false when the row is gone.
bool load(QSqlDatabase db, int id, QByteArray* picture, QString* error = nullptr, QString* version = nullptr);
// A new picture of the owner, row and stream in one transaction.
bool add(QSqlDatabase db, int owner, int kind, const QByteArray& picture, int* id = nullptr,
         QString* error = nullptr);
// Overwrites the stream of an existing picture; false when the row is gone.
// A picture another workstation saved since it was read at `version` is
// refused: false, `error` RecordChangedText, nothing written (an empty
// version is not compared).
bool replace(QSqlDatabase db, int id, const QByteArray& picture, QString* error = nullptr,
             const QString& version = {});
bool remove(QSqlDatabase db, int id, QString* error = nullptr);

} // namespace PictureStore

// Picture operations of the picture manager; none touches the database.

// A stored stream as an image: its own type first (a bitmap, say), then JPEG.
// A null image when it is neither.
QImage DecodePicture(const QByteArray& picture);
// A quarter turn clockwise: (x, y) moves to (height - 1 - y, x).
QImage RotateQuarter(const QImage& image);
// The file sizes above which the manager compresses an added picture.
inline constexpr qint64 PictureShrinkLimit = 204800;
// Reads a picture file.  With shrink set, a file larger than the limit is
// re-encoded by CompressImage; otherwise the file's bytes are kept as they
// are.  False when the file cannot be read or is no picture.
bool ReadPictureFile(const QString& path, bool shrink, QByteArray* picture, QImage* image);
// A box zoomed by a factor, to the nearest pixel.
QSize ZoomedSize(const QSize& size, double factor);
// Whether a box may shrink any further (width + height above 100).
bool CanShrinkBox(const QSize& size);
// Prints the image on one page, its top left corner at 100, 100 device units.
bool PrintPicture(const QImage& image, QPrinter* printer);
