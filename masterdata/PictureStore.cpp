/*
 * Keeps pictures as rows of ImgDataInfo, grouped by an owner number and a kind, and decodes,
 * turns, prints and reads them from disk. load can hand out the row's version, and replace
 * compares it before writing, so a picture changed meanwhile is not overwritten. ReadPictureFile
 * yields both the bytes to store and the image to show. No state is kept between calls.
 */
#include "masterdata/PictureStore.h"

#include "core/ImageCompress.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QSqlError>
#include <QSqlQuery>
#include <QTransform>

namespace PictureStore {

namespace {
void setError(QString* error, const QSqlError& e)
{
    if (error)
        *error = e.text();
}
} // namespace

// Listing also writes: rows without a picture are deleted first, so that they do not turn up as
// ids with nothing to load. The ids are cleared at once, so a failure leaves an empty list.
bool list(QSqlDatabase db, int owner, int kind, QList<int>* ids, QString* error)
{
    ids->clear();
    QSqlError e;
    const QVariantMap key{{":owner", owner}, {":kind", kind}};
    if (!RunCached(db, QStringLiteral("delete from ImgDataInfo where FixNum = :owner and PrcImge is null and Flag = :kind"),
                   key, &e)) {
        setError(error, e);
        return false;
    }
    QSqlQuery* q = RunCached(
        db, QStringLiteral("select ImgRecNum from ImgDataInfo where FixNum = :owner and Flag = :kind order by ImgRecNum"),
        key, &e);
    if (!q) {
        setError(error, e);
        return false;
    }
    while (q->next())
        ids->append(q->value(0).toInt());
    return true;
}

// False with error left untouched means there is no such row. The picture and version are set only
// on success.
bool load(QSqlDatabase db, int id, QByteArray* picture, QString* error, QString* version)
{
    QSqlError e;
    QSqlQuery* q = RunCached(db, QStringLiteral("select PrcImge, xmin::text from ImgDataInfo where ImgRecNum = :id"),
                             {{":id", id}}, &e);
    if (!q) {
        setError(error, e);
        return false;
    }
    if (!q->next())
        return false;
    *picture = q->value(0).toByteArray();
    if (version)
        *version = q->value(1).toString();
    return true;
}

// The new key comes back from the insert itself. It is held in a local until the transaction has
// succeeded, so the caller never gets the id of a row that was rolled back.
bool add(QSqlDatabase db, int owner, int kind, const QByteArray& picture, int* id, QString* error)
{
    QSqlError e;
    int newId = -1;
    const bool ok = RunInTransaction(db, [&](QSqlError& stepError) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into ImgDataInfo (FixNum, Flag, PrcImge) values (?, ?, ?) returning ImgRecNum"));
        AddBindValue(q, owner);
        AddBindValue(q, kind);
        AddBindValue(q, picture);
        if (!q.exec() || !q.next()) {
            stepError = q.lastError();
            return false;
        }
        newId = q.value(0).toInt();
        return true;
    }, &e);
    if (!ok)
        setError(error, e);
    else if (id)
        *id = newId;
    return ok;
}

// The version check and the update share one transaction. Both flags live outside the body because
// the message is chosen after it ended: a changed row sets no database error of its own, and an
// update that matched no row also returns false.
bool replace(QSqlDatabase db, int id, const QByteArray& picture, QString* error, const QString& version)
{
    QSqlError e;
    bool found = false;
    bool changed = false;
    const bool ok = RunInTransaction(db, [&](QSqlError& stepError) {
        LockedVersion row;
        if (!LockRowVersion(db, QStringLiteral("ImgDataInfo"), QStringLiteral("ImgRecNum = :id"),
                            {{QStringLiteral(":id"), id}}, row, stepError))
            return false;
        changed = row.changedSince(version);
        if (changed)
            return false;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("update ImgDataInfo set PrcImge = ? where ImgRecNum = ?"));
        AddBindValue(q, picture);
        AddBindValue(q, id);
        if (!q.exec()) {
            stepError = q.lastError();
            return false;
        }
        found = q.numRowsAffected() > 0;
        return true;
    }, &e);
    if (changed && error)
        *error = RecordChangedText;
    else if (!ok)
        setError(error, e);
    return ok && found;
}

// An id that does not exist counts as removed; only a failing statement returns false.
bool remove(QSqlDatabase db, int id, QString* error)
{
    QSqlError e;
    if (!RunCached(db, QStringLiteral("delete from ImgDataInfo where ImgRecNum = :id"), {{":id", id}}, &e)) {
        setError(error, e);
        return false;
    }
    return true;
}

} // namespace PictureStore

QImage DecodePicture(const QByteArray& picture)
{
    if (picture.isEmpty())
        return {};
    // The format is first detected from the data; if that fails, the bytes are tried as JPEG. A
    // null image means neither worked.
    QImage image = QImage::fromData(picture);
    if (image.isNull())
        image = QImage::fromData(picture, "JPEG");
    return image;
}

// Turns clockwise, so a 40 x 30 picture becomes 30 x 40, and four calls lead back to the start.
QImage RotateQuarter(const QImage& image)
{
    if (image.isNull())
        return {};
    // QImage turns a quarter exactly in every format: paletted pictures keep
    // their palette and move their indexes, not their colours.
    return image.transformed(QTransform().rotate(90));
}

// The outputs are assigned only at the end, so a file that cannot be opened, decoded or compressed
// leaves the caller's picture and image as they were. The limit applies to the file's bytes, not
// to its pixels.
bool ReadPictureFile(const QString& path, bool shrink, QByteArray* picture, QImage* image)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    QImage decoded = DecodePicture(bytes);
    if (decoded.isNull())
        return false;
    if (shrink && bytes.size() > PictureShrinkLimit) {
        const QByteArray compressed = CompressImage(decoded);
        if (compressed.isEmpty())
            return false;
        bytes = compressed;
        // Decoded again so that the image shown is the one the compressed bytes hold.
        decoded = DecodePicture(bytes);
    }
    *picture = bytes;
    *image = decoded;
    return true;
}

// Each side is rounded by itself: 333 x 200 at 1.1 gives 366 x 220.
QSize ZoomedSize(const QSize& size, double factor)
{
    return {qRound(size.width() * factor), qRound(size.height() * factor)};
}

// Width and height are added: 60 x 40 may not shrink further, 60 x 41 may.
bool CanShrinkBox(const QSize& size)
{
    return size.width() + size.height() > 100;
}

bool PrintPicture(const QImage& image, QPrinter* printer)
{
    if (image.isNull() || !printer)
        return false;
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    // Drawn unscaled from point (100, 100) on a single page; what reaches beyond the page is not
    // continued on another.
    painter.drawImage(QPoint(100, 100), image);
    return painter.end();
}
