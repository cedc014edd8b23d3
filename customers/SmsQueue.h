#pragma once

#include "core/SheetImport.h"
#include "core/SqlFilters.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class FilterBuilder;

// The SMS queue `dx` as the record form and its dialogs work on it, callable
// without a window.  A message is pending while its send date is empty; the
// transport outside the program sends it and sets the date and FsFlag 1.
namespace SmsQueue {

// The list's statement: every column, the kind's name (dxlxName) and the
// operator's name (czyName), the conditions, newest first.
SqlCondition listStatement(const FilterBuilder& filters);
// The 发送状态 items ("未发送", "已发送") and their fragments.
QStringList stateItems();
QStringList stateFragments();
// The 短信类型 items ("手动添加" and the kinds' names) and their fragments.
QStringList kindItems();
QStringList kindFragments();

struct Message
{
    qint64 bh = 0;
    QString phone;
    QString text;
    bool sent = false;
    QString version;  // as read (core/RecordVersion.h)
};
// One message; false when it is gone (`error` empty) or cannot be read.
bool load(QSqlDatabase db, qint64 bh, Message* message, QString* error);

// The first refusal of an edited message ("手机号码不能为空！",
// "发送内容不能为空！"); empty when it may be saved.
QString refusal(const QString& phone, const QString& text);

struct SaveResult
{
    bool ok = false;
    qint64 bh = 0;
    QString message;  // the refusal or the database error
    QString version;  // the version the save left
};
// Queues a manual message (no kind, pending) and logs it under `module`;
// the database numbers it.
SaveResult add(QSqlDatabase db, const QString& operatorId, const QString& phone, const QString& text,
               const QString& module);
// Changes number and text of a pending message and logs it; a message sent
// meanwhile is refused with "已发送不能修改!", one another workstation saved
// since it was read at `version` with RecordChangedText (an empty version is
// not compared).  Done, `version` is the one the write left.
SaveResult modify(QSqlDatabase db, const QString& operatorId, qint64 bh, const QString& phone, const QString& text,
                  const QString& module, const QString& version = {});

// Each one transaction over the given rows; false with the database error.
bool markSent(QSqlDatabase db, const QList<qint64>& keys, QString* error);
bool markUnsent(QSqlDatabase db, const QList<qint64>& keys, QString* error);
bool remove(QSqlDatabase db, const QList<qint64>& keys, QString* error);

// The import: "手机号码" and "短信内容"; every row with a number becomes a
// manual message of the run's operator.
QList<ImportField> importFields();
class SmsImportSink : public ImportSink
{
public:
    explicit SmsImportSink(QString operatorId) : m_operatorId(std::move(operatorId)) {}
    bool convert(const ImportRow& row, QVariantMap* record, QString* reason) override;
    QString table() const override { return QStringLiteral("dx"); }
    Outcome write(QSqlDatabase db, const QVariantMap& record, QString* reason, QSqlError* error) override;

private:
    QString m_operatorId;
};

} // namespace SmsQueue
