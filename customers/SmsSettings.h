#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The SMS account, its signature, the sending switch, the low-balance
// threshold and the twelve message templates of the settings row
// (`SysSetInfo`, Infocode 1).  The transport outside the program reads them.
namespace SmsSettings {

// One template: its page and tab in the settings form, its column and the
// placeholder menu it offers.
struct TemplateSlot
{
    QString page;
    QString tab;
    QString column;
    QString menu;  // "sales", "service", "customer", "exchange", "topUp", "staff"
};
// The twelve templates in the form's order.
const QList<TemplateSlot>& templateSlots();
// The placeholder labels of a menu ("客户名称", …).
QStringList placeholderLabels(const QString& menu);
// The text with "&" + label + "&" appended; the label is a menu item's
// caption without the leading "插入 " and anything from a "(" on, trimmed.
QString appendPlaceholder(const QString& text, const QString& itemCaption);

struct Record
{
    QString account;
    QString password;  // as typed: stored scrambled, read back decoded
    QString prefix;
    QString suffix;
    bool enabled = false;
    QString threshold;  // as typed
    QHash<QString, QString> templates;  // column → text
    // the row as read: a digest of the columns written here (the system
    // settings' and the announcement's saves are no change to it)
    QString version;
};

// Reads the row; an absent row gives an empty record and true.
bool read(QSqlDatabase db, Record* record, QString* error);
// The first refusal of the checks in order, empty when the record may be
// saved.  With sending off nothing is checked.
QString refusal(const Record& record);
// The refusals for a missing account and password (the gateway buttons ask
// the same).
QString accountRefusal(const Record& record);
// The threshold as stored: 500 when the text is not a whole number.
int thresholdValue(const QString& text);
// Writes the whole record in one transaction (texts trimmed, the password
// scrambled).  False when the row was not written: `error` says why (empty
// when there is no settings row; RecordChangedText, nothing written, when
// another workstation saved it since it was read at `record.version`).
// `version` gets the one the write left.
bool write(QSqlDatabase db, const Record& record, QString* error, QString* version = nullptr);

} // namespace SmsSettings
