/*
 * Lists one kind of miscellaneous money document and runs its two state steps, the check and the
 * red reversal. A twin describes the kind, and listSpec turns it into the filters, columns and
 * editor hook that the base list is built from. Both steps follow one path: take the shown record,
 * ask OtherMoneyDocuments whether the step is refused, let gatherMoney open the journal dialog if
 * a system parameter asks for it, then hand record and entry to the database step. That order
 * keeps the user from filling in a dialog for a document that would be refused anyway. The twin is
 * held by reference and must outlive the list.
 */
#include "accounts/UntOtherMoney.h"

#include "accounts/UntOtherMoneyEdit.h"
#include "accounts/UntOtherVoucher.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "masterdata/Journal.h"
#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"

#include <QCompleter>
#include <QLineEdit>
#include <QToolButton>

// The default gatherer of the list. The twin's payment flag picks the payment or the receipt
// dialog, and the journal kind goes with the key so that the dialog knows its document. The result
// reaches the caller through entry; false means there is no entry to use.
bool GatherOtherMoney(const OtherMoneyTwin& twin, int key, Decimal4 amount, const QString& note,
                      const QString& shownCode, MoneyVoucherInput& entry)
{
    // Both dialogs demand this argument, but its value is dropped here: callers read entry.
    Decimal4 taken;
    const int kind = twin.kind().journalKind;
    return twin.kind().payment
               ? ShowPaymentForDocument(key, kind, taken, amount, false, note, &entry, shownCode)
               : ShowOtherReceiptForDocument(key, kind, taken, amount, false, note, &entry, shownCode);
}

// Static because the constructor calls it while the base is still being initialised, when no
// member such as m_twin is set yet. Everything must therefore come from the twin passed in.
RegisterSpec TFrmOtherMoneyList::listSpec(const OtherMoneyTwin& twin)
{
    RegisterSpec s;
    s.traits = OtherMoneyDocuments::traits(twin);
    // Replaces the first four characters of the form name with "Frm": TFrmShouRu would give
    // FrmShouRu. The edit dialog derives its object name the same way and adds "Edit".
    s.objectName = QStringLiteral("Frm") + twin.formName.mid(4);
    s.name = twin.layoutName;
    s.listSelect = OtherMoneyDocuments::listSelect(twin);
    // Newest documents first. The alias a used here and in the filters below must be the one
    // listSelect gives the table that holds these columns.
    s.orderBy = QStringLiteral(" ORDER BY a.InOutDate DESC ");
    s.commonFilters = false;
    s.stateFilter = false;
    s.dataScope = false;
    s.statementTimeout = ReportQueryTimeout;
    const auto person = [](QComboBox* combo) { SelectPerson(combo); };
    const QString w = twin.word;
    const QString doc = twin.docWord;
    s.filters = {
        FilterControl::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                                  QStringLiteral("InOutDate2")},
                                 QStringLiteral("制单日期"),
                                 {{twin.dateCaption, QStringLiteral("a.InOutDate")},
                                  {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                                  {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")}},
                                 0),
        FilterControl::master(QStringLiteral("CMBDepartID"), QStringLiteral("部门"), QStringLiteral("a.DepartID"),
                              sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); })};
    // Dictionary list 10 is also what the edit dialog fills its 单据类型 box from, and 11 below its 方式
    // box; change a number in both places or the filter offers other entries than the documents
    // store.
    if (twin.documentType)
        s.filters << FilterControl::dictionary(QStringLiteral("Danjutype"), QStringLiteral("单据类型"),
                                               QStringLiteral("a.Danjutype"), 10);
    // In the choice filters the captions and the SQL conditions stand in the same order, so they
    // must be changed in pairs. The conditions read single bits of InOutFlags: 1 printed, 2
    // checked, 4 reversed. A document with flags 3 is thus found under 已打印, 已审核 and 未红冲, since 3 &
    // 1 = 1, 3 & 2 = 2 and 3 & 4 = 0.
    s.filters += {
        FilterControl::dictionary(QStringLiteral("SKtype"), w + QStringLiteral("方式"), QStringLiteral("a.SKtype"), 11),
        FilterControl::text(QStringLiteral("SKtite"), twin.itemCaption, QStringLiteral("a.SKtite")),
        FilterControl::text(QStringLiteral("Note"), QStringLiteral("备注"), QStringLiteral("a.Note")),
        FilterControl::text(QStringLiteral("SkNote"), doc + QStringLiteral("内容"), QStringLiteral("a.SkNote")),
        FilterControl::text(QStringLiteral("Skcode"), doc + QStringLiteral("单号"), QStringLiteral("a.Skcode")),
        FilterControl::choice(QStringLiteral("CMBhong"), QStringLiteral("红冲状态"),
                              {QStringLiteral("未红冲"), QStringLiteral("已红冲")},
                              {QStringLiteral(" and a.InOutFlags & 4 = 0 "), QStringLiteral(" and a.InOutFlags & 4 = 4 ")}),
        FilterControl::choice(QStringLiteral("COMcheck"), QStringLiteral("审核状态"),
                              {QStringLiteral("未审核"), QStringLiteral("已审核")},
                              {QStringLiteral(" and a.InOutFlags & 2 = 0 "), QStringLiteral(" and a.InOutFlags & 2 = 2 ")}),
        FilterControl::choice(QStringLiteral("cmbPrint"), QStringLiteral("打印状态"),
                              {QStringLiteral("未打印"), QStringLiteral("已打印")},
                              {QStringLiteral(" and a.InOutFlags & 1 = 0 "), QStringLiteral(" and a.InOutFlags & 1 = 1 ")}),
        FilterControl::labelledPerson(QStringLiteral("SellMan"), twin.sellManCaption, QStringLiteral("a.SellMan"),
                                      person),
        FilterControl::labelledPerson(QStringLiteral("ZDMan"), twin.zdManCaption, QStringLiteral("a.ZDMan"), person),
        FilterControl::labelledPerson(QStringLiteral("CheckMan"), QStringLiteral("审核人"),
                                      QStringLiteral("a.CheckMan"), person)};
    const auto c = [](const QString& field, const QString& title, int width) {
        return GridColumn{field, title, width};
    };
    s.columns = {c(QStringLiteral("InOutDate"), twin.dateCaption, 120),
                 c(QStringLiteral("Skcode"), doc + QStringLiteral("单号"), 100),
                 c(QStringLiteral("SKtite"), twin.itemCaption, 100),
                 c(QStringLiteral("SkNote"), doc + QStringLiteral("内容"), 160),
                 c(QStringLiteral("SKMoneys"), doc + QStringLiteral("金额"), 80)};
    // The same flag makes sumsText total these two fields beside the amount.
    if (twin.offsets)
        s.columns += {c(QStringLiteral("DikouMoneys"), QStringLiteral("抵扣申请"), 80),
                      c(QStringLiteral("SjbxMoneys"), QStringLiteral("实报金额"), 80)};
    s.columns << c(QStringLiteral("DepartName"), QStringLiteral("部门"), 80);
    if (twin.documentType)
        s.columns << c(QStringLiteral("DanjutypeName"), QStringLiteral("单据类型"), 70);
    s.columns += {c(QStringLiteral("SKtypeName"), w + QStringLiteral("方式"), 70),
                  c(QStringLiteral("InoutName"), QStringLiteral("单据状态"), 90),
                  c(QStringLiteral("HongChong"), QStringLiteral("红冲"), 50)};
    // the person who hands over or receives the money stands first
    const GridColumn seller = c(QStringLiteral("SellManName"), twin.sellManCaption, 70);
    const GridColumn other = c(QStringLiteral("ZDManName"), twin.zdManCaption, 70);
    s.columns += twin.operatorHandles ? QList<GridColumn>{seller, other} : QList<GridColumn>{other, seller};
    s.columns += {c(QStringLiteral("CheckManName"), QStringLiteral("审核人"), 70),
                  c(QStringLiteral("CheckDate"), QStringLiteral("审核日期"), 120),
                  c(QStringLiteral("PrintManName"), QStringLiteral("打印人"), 70),
                  c(QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 120),
                  c(QStringLiteral("PrintNum"), QStringLiteral("打印次数"), 60),
                  c(QStringLiteral("Note"), QStringLiteral("备注"), 120)};
    s.panelHeight = 130;
    s.viewOnDoubleClick = false;
    // The editor hook outlives this function, so it captures a pointer to the twin and not the
    // local reference; the twin must exist as long as the hook can be called.
    const OtherMoneyTwin* tw = &twin;
    s.openEditor = [tw](int key, bool) { ShowOtherMoneyEdit(*tw, key); };
    return s;
}

// The base is built from the finished spec; what follows adds only what the spec does not carry,
// the 红冲 button and the row colour. m_gather starts as the real dialog until setGatherer replaces
// it.
TFrmOtherMoneyList::TFrmOtherMoneyList(const OtherMoneyTwin& twin, QWidget* parent)
    : TFrmRegisterList(listSpec(twin), parent), m_twin(twin), m_gather(GatherOtherMoney)
{
    BtnHong = Toolbar->addButton(QStringLiteral("BtnHong"), QStringLiteral("红冲"));
    // Stays off until updateRowButtons finds a row that qualifies.
    BtnHong->setEnabled(false);
    connect(BtnHong, &QToolButton::clicked, this, &TFrmOtherMoneyList::BtnHongClick);
    QList<QToolButton*> shown = Toolbar->buttons();
    // Places 红冲 directly after the check button. Were that button not in the list, indexOf would
    // give -1 and 红冲 would stand first.
    shown.insert(shown.indexOf(BtnCheck) + 1, BtnHong);
    Toolbar->setButtons(shown);
    // reversed documents and their copies
    GridModel* model = DBGrid1->gridModel();
    // The field is looked up by name for each row because its position depends on the query.
    // Without the field, or without the flag, the invalid QColor leaves the row in its normal
    // colour.
    model->setRowColor([model](const GridModel::Row& row) {
        const int flags = model->fieldIndex(QStringLiteral("InOutFlags"));
        return flags >= 0 && (row.at(flags).toInt() & qsRedReversed) ? QColor(Qt::red) : QColor();
    });
}

// The right is read again at each show and before the base handler, so that a button refresh
// started from there already sees the current value.
void TFrmOtherMoneyList::showEvent(QShowEvent* event)
{
    m_reverse = HasRight(m_twin.reverseRight());
    TFrmRegisterList::showEvent(event);
}

void TFrmOtherMoneyList::prepareFilters()
{
    // the item box offers the item list's entries as it is typed in
    auto* item = qobject_cast<QLineEdit*>(Panel->control(QStringLiteral("SKtite")));
    // Nothing to complete when the panel has no such box or it is not a line edit.
    if (!item)
        return;
    // A combo that is never shown: it serves only to have FillDictCombo load the item list, whose
    // texts are then copied out.
    DictComboBox entries;
    FillDictCombo(&entries, m_twin.kind().itemList);
    QStringList texts;
    for (int i = 0; i < entries.count(); ++i)
        texts << entries.itemText(i);
    // Owned by the line edit, so it goes when the box goes. MatchContains offers an entry when the
    // typed text occurs anywhere in it, not just at its start.
    auto* completer = new QCompleter(texts, item);
    completer->setFilterMode(Qt::MatchContains);
    item->setCompleter(completer);
}

QString TFrmOtherMoneyList::sumsText() const
{
    if (m_twin.offsets)
        return QStringLiteral("报销金额：") + money(fieldSum(QStringLiteral("SKMoneys"))) + QStringLiteral("  抵扣申请：")
               + money(fieldSum(QStringLiteral("DikouMoneys"))) + QStringLiteral("  实报金额：")
               + money(fieldSum(QStringLiteral("SjbxMoneys")));
    return QStringLiteral("金额：") + money(fieldSum(QStringLiteral("SKMoneys")));
}

// Adds the rule for 红冲 to the base's rules: the user has the right, a stored row is current, it
// has a check date and it is not yet marked as reversed.
void TFrmOtherMoneyList::updateRowButtons()
{
    TFrmRegisterList::updateRowButtons();
    // The button is null until the constructor has added it.
    if (!BtnHong)
        return;
    BtnHong->setEnabled(m_reverse && currentKey() > 0 && !current(QStringLiteral("CheckDate")).isNull()
                        && !(current(QStringLiteral("InOutFlags")).toInt() & qsRedReversed));
}

// True means the step may go on, with or without an entry; false means the user has been told and
// the caller must stop silently. The journal is emptied first, so an entry left from an earlier
// call can't slip into the step.
bool TFrmOtherMoneyList::gatherMoney(int key, Decimal4 amount, const QString& note, const QString& shownCode,
                                     std::optional<MoneyVoucherInput>& journal)
{
    journal.reset();
    // With any other setting the step runs without a journal entry and no dialog opens.
    if (GetSysParam(m_twin.settleParameter) != 1)
        return true;
    MoneyVoucherInput entry;
    if (!m_gather(m_twin, key, amount, note, shownCode, entry)) {
        // a payment dialog closed unsaved is told as a notice; income's
        // failed save as an error
        if (m_twin.cancelledIsError)
            Tell(MsgPurpose::Failure, m_twin.moneyCancelled, QStringLiteral("系统提示"));
        else
            ShowMessage(m_twin.moneyCancelled, QStringLiteral("系统提示"), MsgIcon::Information);
        return false;
    }
    journal = entry;
    return true;
}

// Runs the check for the current row. The record is captured before the dialog opens, and the same
// copy goes to the final step, so the whole run concerns one document.
StepOutcome TFrmOtherMoneyList::approveRow()
{
    const ShownRecord shown = shownRecord();
    QSqlError error;
    const QString refusal = OtherMoneyDocuments::checkRefusal(DM_data->db(), shown.key, &error);
    StepOutcome out;
    // A failed query is tested first: the refusal text says nothing reliable when the state could
    // not be read.
    if (error.isValid()) {
        out.fail(QStringLiteral("审核出错！"), error);
        return out;
    }
    if (!refusal.isEmpty())
        return StepOutcome::refused(refusal);
    // A cell that does not parse counts as zero, which leaves the amount open in the dialog.
    const Decimal4 amount = Decimal4::parse(current(m_twin.paidColumn()).toString()).value_or(Decimal4());
    std::optional<MoneyVoucherInput> journal;
    if (!gatherMoney(shown.key, amount, m_twin.checkNote, {}, journal))
        return out;  // told already
    return OtherMoneyDocuments::check(DM_data->db(), m_twin, DM_data->LoginUserID, shown, journal);
}

// Reverses the current document along the same path as approveRow, but reports the outcome itself,
// as it is a slot and has no caller to return one to.
void TFrmOtherMoneyList::BtnHongClick()
{
    // The slot is public and can be called without the button, so the rule is worked out afresh
    // for the current row and then read back from the button.
    updateRowButtons();
    if (!BtnHong->isEnabled())
        return;
    const ShownRecord shown = shownRecord();
    QSqlError error;
    const QString refusal = OtherMoneyDocuments::reverseRefusal(DM_data->db(), shown.key, &error);
    if (error.isValid() || !refusal.isEmpty()) {
        Tell(error.isValid() ? MsgPurpose::Failure : MsgPurpose::Refusal,
             error.isValid() ? OtherMoneyDocuments::ReverseFailed : refusal, QStringLiteral("系统提示"));
        return;
    }
    const Decimal4 amount = Decimal4::parse(current(m_twin.paidColumn()).toString()).value_or(Decimal4());
    std::optional<MoneyVoucherInput> journal;
    // The reversal is gathered as the opposite amount under a marked number: a paid 120.50 on
    // document A7 is offered as -120.50 with A7-HC.
    if (!gatherMoney(shown.key, Decimal4() - amount, m_twin.reverseNote,
                     current(QStringLiteral("Skcode")).toString() + QStringLiteral("-HC"), journal))
        return;
    const StepOutcome out = OtherMoneyDocuments::reverse(DM_data->db(), m_twin, DM_data->LoginUserID, shown, journal);
    Tell(out.done() ? MsgPurpose::Success : out.status == StepOutcome::Refused ? MsgPurpose::Refusal : MsgPurpose::Failure,
         out.done() ? QStringLiteral("红冲成功!") : out.message, QStringLiteral("系统提示"));
    // Besides success, a record found changed also calls for a new query, because the list then
    // shows an outdated state. Other failures leave the list as it is.
    if (out.done() || IsRecordChanged(out))
        QueryClick();
}
