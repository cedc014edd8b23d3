/*
 * Corrects the header and line notes of a stored stock document as one step. CorrectStockDocument
 * locks the row, refuses when its state or version forbids the change, and only then writes the
 * header, the notes, a changed partner and a log entry. HeldWishesValue supplies the SQL that
 * tells, in the locking select itself, which wishes must survive the correction. CorrectionText
 * and CorrectionDate turn typed text into column values, with null for blank input.
 */
#include "warehouse/DocumentCorrection.h"

#include "core/Common.h"
#include "core/RecordVersion.h"
#include "core/StatementCache.h"
#include "masterdata/DocumentPartner.h"
#include "warehouse/StockDocument.h"

#include <QDateTime>
#include <QSqlQuery>

// Blank text becomes a null of string type, so the column is cleared to NULL rather than to an
// empty string; otherwise only the outer spaces go.
QVariant CorrectionText(const QString& text)
{
    return text.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text.trimmed());
}

// Seconds are always written as 00: "2024-03-05 14:30" gives "2024-03-05 14:30:00". Text that does
// not fit the pattern, such as a date without a time, gives null just as an unwanted date does.
QVariant CorrectionDate(bool wanted, const QString& text)
{
    const QDateTime at = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd hh:mm"));
    return wanted && at.isValid() ? QVariant(at.toString(QStringLiteral("yyyy-MM-dd hh:mm:00")))
                                  : QVariant(QMetaType(QMetaType::QString));
}

namespace {

// The wishes (yfDelivery, yfInstallation) the locked row went by and keeps,
// as a selected integer: a road's wish is held while the row is on its way
// out by it, or while its job of that road is open whatever its approval (a
// delivery job neither settled nor cancelled; an installation dispatch not
// cancelled with an order it made not completed), so the job stays in its
// lists.
QString HeldWishesValue()
{
    // qualified: the jobs' sub-selects have columns of the same names
    const QString a = QStringLiteral("StoreGoodsInOut.");
    // "and" binds before "or", so either half holds the wish alone: on its way with one of the
    // three dates set, or bit 16 clear with an open delivery job. In PostgreSQL, unlike C++, &
    // binds tighter than =, so the flag tests need no brackets.
    const QString delivery =
        QStringLiteral("(%1 and (%2SongHuoPdDate is not null or %2SongDaoDate is not null or %2QueRenDate is not null)"
                       " or %2InOutFlags & 16 = 0 and exists (select 1 from CarDelivery j where j.InOutNo = %2InOutNo "
                       "and j.ResultDate is null and j.DelFlag & 2 = 0))")
            .arg(OnItsWayValue(a.chopped(1)), a);
    const QString installation =
        QStringLiteral("(%1 or %2InOutFlags & 16 = 0 and coalesce(%2YewuFlag, 0) & %3 <> 0 and exists (select 1 "
                       "from FixRepInfo o where o.FenpaiRecnum = %2InOutRecnum and o.WangongDate is null))")
            .arg(InstallationDispatchOpenValue(a.chopped(1)), a)
            .arg(int(yfInstallDispatched));
    // A condition that comes out null falls to the else branch, so the mask is never null. Each
    // chained arg() scans the text already inserted, so neither condition may still contain a %n
    // marker.
    return QStringLiteral("((case when %1 then %2 else 0 end) | (case when %3 then %4 else 0 end))")
        .arg(delivery)
        .arg(int(yfDelivery))
        .arg(installation)
        .arg(int(yfInstallation));
}

} // namespace

StepOutcome CorrectStockDocument(QSqlDatabase db, const HeaderCorrection& c, const QString& operatorId)
{
    // At least one kind is required: an empty list would produce "in ()", which PostgreSQL
    // rejects.
    QStringList kinds;
    for (int kind : c.kinds)
        kinds << QString::number(kind);
    // False ends the step in two ways: a refusal has put its message in out, a database error has
    // filled failure.
    return RunStep(db, QStringLiteral("特权修改出错！"), [&](StepOutcome& out, QSqlError& failure) {
        // The lock keeps the flags, version and held wishes read here true until the writes below.
        // The values are read by position, so a new column belongs at the end.
        QSqlQuery* q = RunCached(db,
                                 QStringLiteral("select InOutNo, coalesce(ClientID, 0), InOutFlags, xmin::text, %2, InOutType "
                                                "from StoreGoodsInOut "
                                                "where InOutRecnum = :key and InOutType in (%1) for update")
                                     .arg(kinds.join(QStringLiteral(", ")), HeldWishesValue()),
                                 {{QStringLiteral(":key"), c.key}}, &failure);
        if (!q)
            return false;
        // A document whose kind is not among c.kinds ends here too, as if it did not exist.
        if (!q->next()) {
            out = StepOutcome::refused(QStringLiteral("该单号不存在！"));
            return false;
        }
        if (q->value(2).toInt() & dsSuperseded) {
            out = StepOutcome::refused(SupersededRefusal(QStringLiteral("修改")));
            return false;
        }
        // PostgreSQL gives a row a new xmin with each update by another transaction, so a
        // differing value means the row was written after the caller read it.
        if (ChangedSince(c.version, q->value(3).toString())) {
            q->finish();
            out = RecordChangedRefusal();
            return false;
        }
        out.key = c.key;
        out.number = q->value(0).toString().trimmed();
        const int oldClient = q->value(1).toInt();
        const bool piece = q->value(2).toInt() & dsSplitPiece;
        // the wish an open job went by stays until the job is settled or cancelled
        const int heldWishes = q->value(4).toInt();
        // The voucher kind follows the row's own type, since c.kinds may allow several; a type
        // without traits gives 0.
        const StockDocTraits* traits = StockDocTraitsOf(q->value(5).toInt());
        const int voucherKind = traits ? traits->moneyVoucherKind : 0;
        q->finish();
        if (piece && c.clientId != oldClient) {
            out = StepOutcome::refused(SplitPiecePartnerRefusal());
            return false;
        }
        // :key and :client go in last and so replace entries of the same name in c.values. Every
        // other placeholder in c.assignments needs its value there.
        QVariantMap header = c.values;
        header.insert(QStringLiteral(":key"), c.key);
        header.insert(QStringLiteral(":client"), c.clientId);
        QSqlQuery* written = RunCached(db,
                                       QStringLiteral("update StoreGoodsInOut set ClientID = :client, %1 "
                                                      "where InOutRecnum = :key returning coalesce(YewuFlag, 0)")
                                           .arg(c.assignments),
                                       header, &failure);
        if (!written || !written->next())
            return false;
        const int wishesNow = written->value(0).toInt();
        written->finish();
        // Wishes may be added but a held one may not be dropped. If bits 1 and 2 were held, a new
        // value of 1 gives 1 & 3 = 1 and is refused; with only bit 1 held, 3 passes. The test uses
        // the flags returned by the update, so the false here must discard that write too.
        if ((wishesNow & heldWishes) != heldWishes) {
            out = StepOutcome::refused(OnItsWayRefusal(QStringLiteral("修改")));
            return false;
        }
        // the n-th note goes to the n-th line, as the lines were shown
        for (qsizetype n = 0; n < c.lineNotes.size(); ++n) {
            // A note beyond the last line finds no MXRecNum and changes nothing, without an error;
            // lines beyond the last note keep theirs.
            if (!RunCached(db,
                           QStringLiteral("update StoreGoodsInOutDetail set Notes = :notes where MXRecNum = "
                                          "(select MXRecNum from StoreGoodsInOutDetail where InOutRecnum = :key "
                                          "order by MXRecNum offset :n limit 1)"),
                           {{QStringLiteral(":notes"), c.lineNotes.at(n)}, {QStringLiteral(":key"), c.key},
                            {QStringLiteral(":n"), int(n)}},
                           &failure))
                return false;
        }
        // Only a real change of partner on a numbered document is carried further.
        if (c.clientId != oldClient && !out.number.isEmpty()
            && !DocumentPartner::move(db, {{voucherKind, c.key, out.number}, out.number}, c.clientId, &failure))
            return false;
        QSqlQuery* names = RunCached(db,
                                     QStringLiteral("select coalesce((select ClientName from ClientInfo where ClientID = :old), ''), "
                                                    "coalesce((select ClientName from ClientInfo where ClientID = :new), '')"),
                                     {{QStringLiteral(":old"), oldClient}, {QStringLiteral(":new"), c.clientId}}, &failure);
        if (!names || !names->next())
            return false;
        // The three-argument arg() fills all markers at once, so a client name containing "%3" is
        // logged as it stands.
        const QString remark = c.logText.arg(out.number, names->value(0).toString(), names->value(1).toString());
        names->finish();
        write_sys_log(db, operatorId, c.logModule, remark);
        return true;
    });
}
