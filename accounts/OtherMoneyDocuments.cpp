/*
 * Prints, approves and red-reverses the money documents kept in qtsk: other income, other expense,
 * expense applications and reimbursements. An OtherMoneyTwin holds the texts and numbers that
 * differ between the kinds, and traits() turns it into the settings and hooks that RegisterBook
 * works with. Approval goes through RegisterBook, while reversal runs its own locked step; both
 * can add a journal row through writeMoney. The shared state is the bit set InOutFlags: 1 printed,
 * 2 approved, 4 reversed. The refusal rules want a document printed before approval and approved
 * before reversal.
 */
#include "accounts/OtherMoneyDocuments.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DecimalText.h"
#include "core/DocumentPrint.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "masterdata/Journal.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString QtskNotThere = QStringLiteral("该单据不存在或已被删除！");

QString stepOperator(const QString& operatorId)
{
    // An id passed in wins and is used as given; otherwise the logged-in user is taken, trimmed.
    // Without a data module the result is an empty string.
    return !operatorId.isEmpty() ? operatorId : DM_data ? DM_data->LoginUserID.trimmed() : QString();
}

// The journal row of a document's money, named by the document's key and
// code whatever the dialog showed.
bool writeMoney(QSqlDatabase db, const OtherMoneyTwin& twin, const QString& operatorId, MoneyVoucherInput input,
                int key, const QString& code, QSqlError& error)
{
    // The voucher is a copy, so the caller's stays unchanged. Direction and journal kind come from
    // the document kind, which keeps an income document from being booked as a payment.
    input.payment = twin.kind().payment;
    input.kind = twin.kind().journalKind;
    input.sourceId = key;
    input.sourceCode = code;
    JournalRow row;
    return Journal::insert(db, Journal::entryOf(input, operatorId), row, &error);
}

// The state of a document as stored now; -1 when it is not there.
int storedFlags(QSqlDatabase db, int key, QSqlError* error)
{
    QSqlQuery* q = RunCached(db, QStringLiteral("select InOutFlags from qtsk where SkRecnum = :key"),
                             {{QStringLiteral(":key"), key}}, error);
    if (!q)
        return -1;
    // A failed query and a missing row both give -1, so a caller that must tell them apart has to
    // look at the error. Flags stored as NULL read as 0, neither printed nor approved.
    const int flags = q->next() ? q->value(0).toInt() : -1;
    q->finish();
    return flags;
}

QString checkRefusalOf(int flags)
{
    // The negative case must come first: -1 has every bit set and would otherwise pass as printed
    // and be reported as already approved. Of the real states, 0 is refused as not printed, 1 may
    // be approved and 3 is already approved.
    if (flags < 0)
        return QtskNotThere;
    if (!(flags & qsPrinted))
        return OtherMoneyDocuments::NotPrinted;
    if (flags & qsChecked)
        return OtherMoneyDocuments::AlreadyChecked;
    return {};
}

QString reverseRefusalOf(int flags)
{
    // As in checkRefusalOf, -1 has to be caught before the bits are tested. State 1 is refused as
    // not approved, 3 may be reversed and 7 is already reversed.
    if (flags < 0)
        return QtskNotThere;
    if (!(flags & qsChecked))
        return OtherMoneyDocuments::NotChecked;
    if (flags & qsRedReversed)
        return OtherMoneyDocuments::AlreadyReversed;
    return {};
}

OtherMoneyTwin makeTwin(TQtskType type)
{
    const bool income = type == qtOtherIncome;
    const QString caption = income ? QStringLiteral("其他收入") : QStringLiteral("其他费用");
    const QString word = income ? QStringLiteral("收款") : QStringLiteral("付款");
    const QString item = income ? QStringLiteral("收款名称") : QStringLiteral("费用名称");
    // The values are matched to the fields of OtherMoneyTwin by position, so a new field must be
    // added at the same place here and in makeExpenseTwin. The texts are put together from a few
    // words: for income, caption and word give "其他收入收款" and, with the reversal, "其他收入红冲收款".
    return {type,
            caption,
            income ? QStringLiteral("TFrmShouRu") : QStringLiteral("TFrmFeiyong"),
            income ? 500300 : 500400,
            income ? QStringLiteral("qtsr") : QStringLiteral("qtfee"),
            caption + QStringLiteral("单"),
            word,
            word,
            item,
            item + QStringLiteral("不能为空!"),
            word + QStringLiteral("金额输入不正确!"),
            word + QStringLiteral("方式不能为空!"),
            caption + word,
            caption + QStringLiteral("红冲") + word,
            income ? QStringLiteral("收款保存出错, 请检查原因！") : QStringLiteral("付款保存取消, 如需操作请重新保存！"),
            income,
            QStringLiteral("制单日期"),
            QStringLiteral("经办人"),
            word + QStringLiteral("人"),
            true,
            false,
            10,
            false};
}

// Expense applications and reimbursements: money paid out to a person
// (SellMan), handled by ZDMan, through the journal under parameter 11.
OtherMoneyTwin makeExpenseTwin(TQtskType type)
{
    const bool application = type == qtExpenseApplication;
    const QString word = QStringLiteral("付款");
    const QString doc = application ? QStringLiteral("申请") : QStringLiteral("报销");
    const QString caption = QStringLiteral("费用") + doc;
    // Same positions as in makeTwin, but two words vary: doc names the document and word the
    // payment. An application thus gets "申请日期" beside "费用申请付款". The last value is true for
    // reimbursements alone.
    return {type,
            caption,
            application ? QStringLiteral("TFrmFyShenqing") : QStringLiteral("TFrmFyBaoxiao"),
            application ? 500900 : 501000,
            application ? QStringLiteral("FeeShenqing") : QStringLiteral("FeeBaoxiao"),
            caption + QStringLiteral("单"),
            word,
            doc,
            doc + QStringLiteral("名称"),
            doc + QStringLiteral("名称不能为空!"),
            doc + QStringLiteral("金额输入不正确!"),
            word + QStringLiteral("方式不能为空!"),
            caption + word,
            caption + QStringLiteral("红冲") + word,
            QStringLiteral("付款保存取消, 如需操作请重新保存！"),
            false,
            doc + QStringLiteral("日期"),
            doc + QStringLiteral("人"),
            QStringLiteral("经办人"),
            false,
            true,
            11,
            !application};
}

} // namespace

const QtskKind& QtskKindOf(TQtskType type)
{
    static const QtskKind kinds[] = {
        {qtOtherIncome, QStringLiteral("其他收入"), 24, 8, 2, false},
        {qtOtherExpense, QStringLiteral("其他费用"), 25, 9, 2, true},
        {qtExpenseApplication, QStringLiteral("费用申请"), 31, 20, 3, true},
        {qtReimbursement, QStringLiteral("费用报销"), 32, 21, 4, true},
    };
    // The entries must follow the numbering of TQtskType, since the type is the index. The bound
    // keeps the index inside the array: a number above 3 gives the reimbursement entry, a negative
    // one the income entry.
    return kinds[qBound(0, int(type), 3)];
}

QString QtskStateNameSql(const QString& alias)
{
    // Two independent halves: flags 1 read "已打印未审核", flags 3 "已打印已审核". Bit 4 does not show here;
    // QtskReversedNameSql covers it.
    return QStringLiteral("(case when %1.InOutFlags & 1 = 0 then '未打印' else '已打印' end) || "
                          "(case when %1.InOutFlags & 2 = 0 then '未审核' else '已审核' end)")
        .arg(alias);
}

QString QtskReversedNameSql(const QString& alias)
{
    // NULL unless bit 4 is set. The reversed document and its "-HC" copy both carry that bit, so
    // both are labelled.
    return QStringLiteral("case when %1.InOutFlags & 4 = 4 then '红冲单' end").arg(alias);
}

const OtherMoneyTwin& OtherIncomeTwin()
{
    // Built on the first call and kept until the program ends. The hooks made by traits() hold a
    // pointer to the twin, so a twin must not be a short-lived object.
    static const OtherMoneyTwin twin = makeTwin(qtOtherIncome);
    return twin;
}

const OtherMoneyTwin& OtherExpenseTwin()
{
    static const OtherMoneyTwin twin = makeTwin(qtOtherExpense);
    return twin;
}

const OtherMoneyTwin& ExpenseApplicationTwin()
{
    static const OtherMoneyTwin twin = makeExpenseTwin(qtExpenseApplication);
    return twin;
}

const OtherMoneyTwin& ReimbursementTwin()
{
    static const OtherMoneyTwin twin = makeExpenseTwin(qtReimbursement);
    return twin;
}

namespace OtherMoneyDocuments {

RegisterTraits traits(const OtherMoneyTwin& twin, const QString& operatorId)
{
    RegisterTraits t;
    t.caption = twin.caption;
    t.table = QStringLiteral("qtsk");
    t.keyColumn = QStringLiteral("SkRecnum");
    t.kindColumn = QStringLiteral("InOutType");
    t.kindValue = twin.type;
    t.numberColumn = QStringLiteral("Skcode");
    t.series = twin.kind().series;
    t.printKind = -1;  // the document keeps its own print marks
    t.templateName = twin.templateName;
    t.rightsBase = twin.rightsBase;
    t.state = RegisterStateModel::InOutFlags;
    t.operatorColumn.clear();  // ZDMan is the dialog's 收款人/付款人
    t.approveLogPrefix = QStringLiteral("审核") + twin.caption + QStringLiteral("单号：");
    t.approvedDeleteText = QStringLiteral("该单已经审核不能删除!");
    t.notPrintedText = NotPrinted;
    t.printFailedText = QStringLiteral("打印出现错误，请检查原因！");
    // The hooks keep this pointer rather than a copy, so the twin has to outlive the returned
    // traits. The operator id is copied into the print hook.
    const OtherMoneyTwin* tw = &twin;
    t.onPrint = [tw, operatorId](QSqlDatabase db, const QSqlRecord& record, QSqlError& error) {
        const QString man = stepOperator(operatorId);
        // Setting bit 1 again changes nothing, so a reprint only moves the count, the person and
        // the date: PrintNum goes from NULL to 1, then to 2. This bit is also what checkRefusalOf
        // asks for before an approval.
        if (!RunCached(db,
                       QStringLiteral("update qtsk set InOutFlags = InOutFlags | 1, PrintMan = :man, "
                                      "PrintNum = coalesce(PrintNum, 0) + 1, PrintDate = localtimestamp "
                                      "where SkRecnum = :key"),
                       {{QStringLiteral(":man"), man}, {QStringLiteral(":key"), record.value(QStringLiteral("SkRecnum"))}},
                       &error))
            return false;
        write_sys_log(db, man, tw->caption,
                      QStringLiteral("打印") + tw->caption + QStringLiteral("单号：")
                          + record.value(QStringLiteral("Skcode")).toString());
        return true;
    };
    // Only the key is taken from the record; render() reads the document again, so the print shows
    // what is stored at that moment.
    t.render = [tw](QSqlDatabase db, const QSqlRecord& record) {
        return render(db, *tw, record.value(QStringLiteral("SkRecnum")).toInt());
    };
    return t;
}

QString listSelect(const OtherMoneyTwin& twin)
{
    const auto dict = [](int list, const char* column) {
        // The "limit 1" lets a doubled dictionary entry yield one text, where a join would repeat
        // the document and an unlimited subquery would fail. A value without an entry gives NULL
        // and the document stays listed.
        return QStringLiteral("(select y.SBValues from SBItemValue y where y.ItemID = %1 and y.ValueOrder = a.%2 "
                              "limit 1)")
            .arg(list)
            .arg(QLatin1String(column));
    };
    const auto person = [](const char* column) {
        return QStringLiteral("(select p.C_name from DepartPeson p where p.C_code = a.%1 limit 1)")
            .arg(QLatin1String(column));
    };
    // The text ends inside its where clause so that a caller can append " and ..." to it, as
    // render() does. The final arg applies to the last literal alone. The subqueries for partner
    // and department have no limit, so ClientID and DepartID must be unique in their tables.
    return QStringLiteral("select a.*, ") + RowVersionColumn(QStringLiteral("a")) + QStringLiteral(", ")
           + QtskStateNameSql(QStringLiteral("a")) + QStringLiteral(" as InoutName, ")
           + QtskReversedNameSql(QStringLiteral("a")) + QStringLiteral(" as HongChong, ") + dict(10, "Danjutype")
           + QStringLiteral(" as DanjutypeName, ") + dict(11, "SKtype") + QStringLiteral(" as SKtypeName, ")
           + person("ZDMan") + QStringLiteral(" as ZDManName, ") + person("SellMan")
           + QStringLiteral(" as SellManName, ") + person("CheckMan") + QStringLiteral(" as CheckManName, ")
           + person("PrintMan")
           + QStringLiteral(" as PrintManName, "
                            "(select c.ClientName from ClientInfo c where c.ClientID = a.ClientID) as ClientName, "
                            "(select d.DepartName from Department d where d.DepartID = a.DepartID) as DepartName "
                            "from qtsk a where a.InOutType = %1")
                 .arg(int(twin.type));
}

RenderedReport render(QSqlDatabase db, const OtherMoneyTwin& twin, int key)
{
    ReportData data;
    AddCompanyVariables(data, db);
    QSqlError error;
    // The list statement is wrapped as a subquery because its computed names, such as SKtypeName,
    // can be selected only from outside. Document type and offset columns are read just for the
    // twins that have them.
    QSqlQuery* q = RunCached(
        db,
        QStringLiteral("select a.SKtite, ") + (twin.documentType ? QStringLiteral("a.DanjutypeName, ") : QString())
            + QStringLiteral("a.SKtypeName, a.Skcode, a.SKMoneys, ")
            + (twin.offsets ? QStringLiteral("a.DikouMoneys, a.SjbxMoneys, ") : QString())
            + QStringLiteral("a.SkNote, a.Note, a.InOutDate, a.SellManName as SellMan, a.ClientName, "
                             "a.DepartName, a.ZDManName as ZDName from (")
            + listSelect(twin) + QStringLiteral(" and a.SkRecnum = :key) a"),
        {{QStringLiteral(":key"), key}}, &error);
    // A failed read and a missing document both end in a ReportError, so callers must be ready to
    // catch it.
    if (!q)
        throw ReportError(error.text());
    if (!q->next()) {
        q->finish();
        throw ReportError(QtskNotThere);
    }
    QVariantMap master;
    master.insert(QStringLiteral("COMname"), data.variables.value(QStringLiteral("CompanyName")));
    master.insert(QStringLiteral("COMtel"), data.variables.value(QStringLiteral("CompanyTel")));
    // The values are copied into a map before finish() closes the result. They are inserted after
    // the company entries, so a column with the same name would replace one.
    const QVariantMap row = ReportRecordOf(*q);
    q->finish();
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        master.insert(it.key(), it.value());
    data.master = master;
    return RenderDocument(twin.templateName, data, db);
}

QString checkRefusal(QSqlDatabase db, int key, QSqlError* error)
{
    const int flags = storedFlags(db, key, error);
    // An empty answer means "allowed" only while the error is invalid, because a failed read also
    // returns an empty text. With no error object passed, a failed read is reported as a missing
    // document.
    return error && error->isValid() ? QString() : checkRefusalOf(flags);
}

QString reverseRefusal(QSqlDatabase db, int key, QSqlError* error)
{
    // The row is read without a lock, so this is an early answer that may be outdated by the time
    // of the step; reverse() tests the flags again on the locked row.
    const int flags = storedFlags(db, key, error);
    return error && error->isValid() ? QString() : reverseRefusalOf(flags);
}

StepOutcome check(QSqlDatabase db, const OtherMoneyTwin& twin, const QString& operatorId, const ShownRecord& shown,
                  const std::optional<MoneyVoucherInput>& money)
{
    const QString man = stepOperator(operatorId);
    RegisterTraits t = traits(twin, man);
    // The journal row is written from inside the approval, on the connection the hook is given,
    // with key and number from the record rather than the dialog. Without a voucher the hook stays
    // unset and no journal row is added here. Capturing by reference works because the traits are
    // used up within this call.
    if (money)
        t.onApprove = [&](QSqlDatabase conn, const QSqlRecord& record, QSqlError& error) {
            return writeMoney(conn, twin, man, *money, record.value(QStringLiteral("SkRecnum")).toInt(),
                              record.value(QStringLiteral("Skcode")).toString(), error);
        };
    return RegisterBook(db, t, man).approve(shown);
}

StepOutcome reverse(QSqlDatabase db, const OtherMoneyTwin& twin, const QString& operatorId, const ShownRecord& shown,
                    const std::optional<MoneyVoucherInput>& money)
{
    const QString man = stepOperator(operatorId);
    // The step answers false in two ways: a refusal is placed in out, a database failure in error.
    // Marking the document, adding the copy and booking the money belong together and all happen
    // inside this one step.
    return RunStep(db, ReverseFailed, [&](StepOutcome& out, QSqlError& error) {
        // The row lock makes a second reversal of the same document wait and then find bit 4 set.
        // The kind is part of the condition, so a key belonging to another kind counts as not
        // there.
        QSqlQuery* q = RunCached(db,
                                 QStringLiteral("select InOutFlags, Skcode, ") + RowVersionColumn()
                                     + QStringLiteral(" from qtsk where SkRecnum = :key and InOutType = :kind "
                                                      "for update"),
                                 {{QStringLiteral(":key"), shown.key}, {QStringLiteral(":kind"), int(twin.type)}},
                                 &error);
        if (!q)
            return false;
        const bool found = q->next();
        const int flags = found ? q->value(0).toInt() : -1;
        const QString code = found ? q->value(1).toString() : QString();
        const QString version = found ? q->value(2).toString() : QString();
        q->finish();
        // The state is tested before the version, so someone reversing a document that was
        // reversed meanwhile gets that exact reason instead of the general notice of a change.
        if (const QString refusal = reverseRefusalOf(flags); !refusal.isEmpty()) {
            out = StepOutcome::refused(refusal);
            return false;
        }
        if (ChangedSince(shown.version, version)) {
            out = RecordChangedRefusal();
            return false;
        }
        const QVariantMap key{{QStringLiteral(":key"), shown.key}};
        // The original must be marked before it is copied. The insert below reads InOutFlags from
        // this row, so flags 3 become 7 on both, and the copy cannot be reversed in its turn.
        if (!RunCached(db, QStringLiteral("update qtsk set InOutFlags = InOutFlags | 4 where SkRecnum = :key"), key,
                       &error))
            return false;
        // The copy cancels the original: amounts change sign, 100 to -100, and the number gets
        // "-HC". It keeps the original's approver and approval date, while ZDMan becomes the
        // operator of the reversal. The new key is returned for the journal row.
        QSqlQuery* copy = RunCached(
            db,
            // the offsets are NULL on every kind but reimbursements
            QStringLiteral("insert into qtsk (Skcode, InOutDate, SKtite, SkNote, SKMoneys, SellMan, ZDMan, Note, "
                           "DepartID, ClientID, InOutType, InOutFlags, CheckMan, CheckDate, Danjutype, SKtype, "
                           "DikouMoneys, SjbxMoneys) "
                           "select Skcode || '-HC', InOutDate, SKtite, SkNote, -SKMoneys, SellMan, :man, Note, "
                           "DepartID, ClientID, InOutType, InOutFlags, CheckMan, CheckDate, Danjutype, SKtype, "
                           "-DikouMoneys, -SjbxMoneys "
                           "from qtsk where SkRecnum = :key returning SkRecnum"),
            {{QStringLiteral(":man"), man}, {QStringLiteral(":key"), shown.key}}, &error);
        if (!copy || !copy->next())
            return false;
        const int copyKey = copy->value(0).toInt();
        copy->finish();
        // The money is booked against the copy's key and number, not the original's. The amounts
        // go to the journal as the caller passed them; neither this step nor writeMoney changes
        // their sign.
        if (money && !writeMoney(db, twin, man, *money, copyKey, code + QStringLiteral("-HC"), error))
            return false;
        write_sys_log(db, man, twin.caption, QStringLiteral("红冲") + twin.caption + QStringLiteral("单号：") + code);
        // The log names the original's number, while the outcome points to the new copy.
        out.key = copyKey;
        out.number = code + QStringLiteral("-HC");
        return true;
    });
}

QVariant amountValue(const QString& text)
{
    const QString t = text.trimmed();
    // Text that fails either the currency test or the parsing becomes a NULL value without any
    // message, so a caller that wants to report a bad amount has to test the text itself.
    const std::optional<Decimal4> amount = IsCurrency(t) ? Decimal4::parse(t) : std::nullopt;
    return amount ? amount->toSql() : NullText();
}

QVariant actualReimbursed(const QString& claim, const QString& offset)
{
    const auto value = [](const QString& text) {
        const QString t = text.trimmed();
        // Text that is no amount counts as 0 here, so a claim of 500 with an unreadable offset
        // gives 500.
        return IsCurrency(t) ? Decimal4::parse(t).value_or(Decimal4()) : Decimal4();
    };
    const Decimal4 actual = Decimal4() + value(claim) - value(offset);
    // A claim of 500 with an offset of 120 gives 380. Equal figures give NULL instead of 0, and an
    // offset above the claim gives a negative figure: 100 less 150 is stored as -50.
    return actual == Decimal4() ? NullText() : actual.toSql();
}

QString actualReimbursedText(const QVariant& actual)
{
    const std::optional<Decimal4> figure = DecimalOf(actual);
    // No figure and a figure of 0 both show as empty text, in line with actualReimbursed, which
    // gives NULL for 0.
    return !figure || figure->isZero() ? QString() : figure->toString(2);
}

} // namespace OtherMoneyDocuments
