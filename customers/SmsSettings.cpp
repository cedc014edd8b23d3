/*
 * Loads and saves the SMS account, signature and template columns of the settings row. One static
 * table of template slots drives the select list, the update list and the version digest, so a
 * column added there takes part in all three. read() hands out a digest of just the columns
 * written here, and write() takes it back, compares it under a row lock and updates only when it
 * still matches. write() does not call refusal(), so the caller has to run that check first.
 */
#include "customers/SmsSettings.h"

#include "core/RecordVersion.h"
#include "core/Scrambler.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace SmsSettings {

const QList<TemplateSlot>& templateSlots()
{
    // Built once, on the first call; later calls return a reference to the same list, which lives
    // until the program ends.
    static const QList<TemplateSlot> all = [] {
        struct Row
        {
            const char* page;
            const char* tab;
            const char* column;
            const char* menu;
        };
        // The row order is also the column order in the statements of read() and write(). A menu
        // key without an entry in placeholderLabels() would give an empty menu.
        static const Row rows[] = {
            {"销售模版", "销售短信", "ZulinUserDx", "sales"},
            {"销售模版", "送货短信", "ZulinSjDx", "sales"},
            {"销售模版", "回访短信", "ZulinJieSDx", "sales"},
            {"安装售后模版", "安装派工", "FixPaigDx", "service"},
            {"安装售后模版", "安装用户", "FixUserDx", "service"},
            {"安装售后模版", "售后派工", "ShouhouPgDx", "service"},
            {"安装售后模版", "售后用户", "ShouhouUserDx", "service"},
            {"安装售后模版", "售后回访", "FixHuifangDx", "service"},
            {"其他模版", "客户群发", "ZulinKehuDx", "customer"},
            {"其他模版", "积分兑换", "ZulinJifenDx", "exchange"},
            {"其他模版", "充值提现", "ZulinTixianDx", "topUp"},
            {"其他模版", "员工短信", "ZulinPensonDx", "staff"},
        };
        QList<TemplateSlot> list;
        for (const Row& r : rows)
            list.append({QString::fromUtf8(r.page), QString::fromUtf8(r.tab), QLatin1String(r.column),
                         QLatin1String(r.menu)});
        return list;
    }();
    return all;
}

QStringList placeholderLabels(const QString& menu)
{
    // A space separates the labels, so no label may contain one.
    static const QHash<QString, const char*> labels{
        {QStringLiteral("sales"),
         "销售单号 销售日期 门店 部门 用户姓名 联系电话 用户地址 销售员名称 销售员电话 商品名称 商品数量 商品名称和型号 "
         "商品名称和型号和数量 总数量 总应收款 总已收金额 总欠款 全款日期 送货日期 车牌号 送货员名称 送货员电话 备注 "
         "公司名称 公司电话"},
        {QStringLiteral("service"),
         "客户姓名 客户手机 备用电话 客户地址 商品型号 售后故障 预约日期 派单日期 完工日期 收费金额 已收金额 欠款金额 "
         "服务人员 服务人员和电话 公司名称 公司电话"},
        {QStringLiteral("customer"), "客户编号 客户名称 客户生日 客户积分 客户余额 公司名称 公司电话"},
        {QStringLiteral("exchange"), "客户编号 客户名称 原积分 兑换积分 客户积分 兑换数量 兑换商品 公司名称 公司电话"},
        {QStringLiteral("topUp"),
         "客户编号 客户名称 原积分 充值积分 客户积分 原余额 充值金额 客户余额 公司名称 公司电话"},
        {QStringLiteral("staff"), "员工姓名 员工生日 公司名称 公司电话"},
    };
    // An unknown menu falls back to "", and SkipEmptyParts turns that into an empty list instead
    // of one blank label.
    return QString::fromUtf8(labels.value(menu, "")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString appendPlaceholder(const QString& text, const QString& itemCaption)
{
    // For example "插入 客户名称(N)" loses its lead, then is cut at the bracket, and "&客户名称&" goes onto
    // the end of the text.
    QString label = itemCaption;
    const QString lead = QStringLiteral("插入 ");
    if (label.startsWith(lead))
        label = label.mid(lead.size());
    // the menu may add an accelerator in brackets
    const qsizetype bracket = label.indexOf(QLatin1Char('('));
    if (bracket >= 0)
        label.truncate(bracket);
    label = label.trimmed();
    return text + QLatin1Char('&') + label + QLatin1Char('&');
}

namespace {
// The columns this record writes, in the order written.
QStringList writtenColumns()
{
    // read() and write() must build their digests over the same columns in the same order,
    // otherwise an untouched row would look changed at the next save.
    QStringList columns;
    for (const TemplateSlot& slot : templateSlots())
        columns << slot.column;
    return columns + QStringList{QStringLiteral("DxCode"), QStringLiteral("DxPwr"), QStringLiteral("DxQianzui"),
                                 QStringLiteral("DxHouzui"), QStringLiteral("Dxqiyong"), QStringLiteral("Dxshengyu")};
}
} // namespace

bool read(QSqlDatabase db, Record* record, QString* error)
{
    *record = {};
    QString columns;
    for (const TemplateSlot& slot : templateSlots())
        columns += slot.column + QStringLiteral(", ");
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select ") + columns
                + QStringLiteral("DxCode, DxPwr, DxQianzui, DxHouzui, Dxqiyong, Dxshengyu, ")
                + ColumnsVersionSql(writtenColumns())
                + QStringLiteral(" from SysSetInfo where Infocode = 1 order by RecNum limit 1"))) {
        *error = q.lastError().text();
        return false;
    }
    // Without a row the record keeps its defaults, the version included, and this does not count
    // as an error.
    if (!q.next())
        return true;
    const qsizetype count = templateSlots().size();
    for (qsizetype i = 0; i < count; ++i)
        record->templates.insert(templateSlots().at(i).column, q.value(int(i)).toString());
    // The fixed columns follow the templates: with twelve slots at(0) is result column 12 and
    // at(6), the digest, is column 18.
    const auto at = [&](int k) { return q.value(int(count) + k); };
    record->account = at(0).toString();
    // The flag true decodes here; write() passes false to scramble.
    record->password = CryptText(at(1).toString(), true);
    record->prefix = at(2).toString();
    record->suffix = at(3).toString();
    // A null reads as 0, so sending counts as off.
    record->enabled = at(4).toInt() == 1;
    record->threshold = at(5).isNull() ? QString() : at(5).toString();
    record->version = at(6).toString();
    return true;
}

QString accountRefusal(const Record& record)
{
    if (record.account.trimmed().isEmpty())
        return QStringLiteral("请输入短信帐号。");
    if (record.password.trimmed().isEmpty())
        return QStringLiteral("请输入短信帐号的密码。");
    return {};
}

QString refusal(const Record& record)
{
    if (!record.enabled)
        return {};
    if (const QString account = accountRefusal(record); !account.isEmpty())
        return account;
    // One of the two is enough; only a signature with both parts blank is refused.
    if (record.prefix.trimmed().isEmpty() && record.suffix.trimmed().isEmpty())
        return QStringLiteral("短信前缀或后缀不能同时为空。");
    return {};
}

int thresholdValue(const QString& text)
{
    bool ok = false;
    // " 300 " gives 300, while "", "12.5" and a number too large for an int give 500.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 500;
}

bool write(QSqlDatabase db, const Record& record, QString* error, QString* version)
{
    // The placeholders and `values` are filled in step: first the templates in slot order, then
    // the six fixed columns.
    QString sql = QStringLiteral("update SysSetInfo set ");
    QVariantList values;
    for (const TemplateSlot& slot : templateSlots()) {
        sql += slot.column + QStringLiteral(" = ?, ");
        values << record.templates.value(slot.column).trimmed();
    }
    // The returning clause yields the digest of the row as just updated, so no second read is
    // needed.
    sql += QStringLiteral("DxCode = ?, DxPwr = ?, DxQianzui = ?, DxHouzui = ?, Dxqiyong = ?, Dxshengyu = ? "
                          "where Infocode = 1 returning ")
           + ColumnsVersionSql(writtenColumns());
    values << record.account.trimmed() << CryptText(record.password.trimmed(), false) << record.prefix.trimmed()
           << record.suffix.trimmed() << (record.enabled ? 1 : 0) << thresholdValue(record.threshold);
    error->clear();
    bool written = false;
    bool changed = false;
    QSqlError failure;
    const bool committed = RunInTransaction(db, [&](QSqlError& stepError) {
        LockedVersion row;
        // The check and the update share one transaction, and the row picked is the one read()
        // shows: the lowest RecNum with Infocode 1.
        if (!LockRowVersion(db, QStringLiteral("SysSetInfo"),
                            QStringLiteral("RecNum = (select RecNum from SysSetInfo where Infocode = 1 "
                                           "order by RecNum limit 1)"),
                            {}, row, stepError, ColumnsVersionSql(writtenColumns())))
            return false;
        changed = row.changedSince(record.version);
        if (changed)
            return false;
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant& v : values)
            AddBindValue(q, v);
        if (!q.exec()) {
            stepError = q.lastError();
            return false;
        }
        // No returned row means the update matched nothing; the lambda then gives false and the
        // error text stays empty.
        written = q.next();
        if (written && version)
            *version = q.value(0).toString();
        return written;
    }, &failure);
    // The lambda sets no database error for a changed row, so this flag carries the reason out and
    // is tested first.
    if (changed)
        *error = RecordChangedText;
    else if (!committed && failure.isValid())
        *error = failure.text();
    return committed && written;
}

} // namespace SmsSettings
