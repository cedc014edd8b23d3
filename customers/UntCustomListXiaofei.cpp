/*
 * Lists member transactions behind a filter panel and lets a permitted operator open a row's
 * customer or print a row again. LedgerConfig() describes the panel and the grid; the constructor
 * adds fixed combo items and the two row buttons, and the first show event fills the type combo
 * and reads the rights. A query goes through statement(), which has filter() turn the panel into a
 * MemberLedger::Filter. The row actions work on the grid's current record, and updateRowButtons()
 * decides from the stored rights and that record which of them is enabled.
 */
#include "customers/UntCustomListXiaofei.h"

#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "customers/MemberAccount.h"
#include "customers/UntCustomListEdit.h"
#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QToolButton>

namespace {
constexpr int RightCustomerRecord = 300802;
constexpr int RightPrivilegedPrint = 300803;

// The filters carry no SQL expression, because statement() builds its condition from filter(),
// which looks the controls up by the object names given here. A control renamed here must be
// renamed there too.
QueryListConfig LedgerConfig()
{
    using F = FilterControl;
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmCustomListXiaofei");
    c.caption = QStringLiteral("消费明细");
    // the combos of type, state and kind get their own items (constructor)
    c.filters = {
        F::text(QStringLiteral("EdtCode"), QStringLiteral("客户编号"), {}),
        F::text(QStringLiteral("EdtName"), QStringLiteral("客户名称"), {}),
        F::text(QStringLiteral("EdtTel"), QStringLiteral("客户电话"), {}),
        F::text(QStringLiteral("EdtAdder"), QStringLiteral("联系地址"), {}),
        F::text(QStringLiteral("EdtNotes"), QStringLiteral("消费说明"), {}),
        F::choice(QStringLiteral("CmbType"), QStringLiteral("客户类型"), {}, {}),
        F::master(QStringLiteral("CmbDepart"), QStringLiteral("部    门"), {}, sckDepartments, {},
                  [](QComboBox* combo) { SelectDepartment(combo); }),
        F::choice(QStringLiteral("CmbSex"), QStringLiteral("性别"), {QStringLiteral("男"), QStringLiteral("女")}, {}),
        F::choice(QStringLiteral("CmbState"), QStringLiteral("客户状态"), {}, {}, 1),
        F::choice(QStringLiteral("CmbKind"), QStringLiteral("查询类型"), {}, {}, 0),
        F::dates({QStringLiteral("DateFrom"), QStringLiteral("DateTo")}, QStringLiteral("发生日期"), {}),
    };
    c.panelHeight = 110;
    // CustomID, XFtype and XFRecnum are no columns, yet the row actions read them from the current
    // record, so the statement has to deliver them as well.
    c.columns = {{QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("TypeName"), QStringLiteral("客户类型"), 80},
                 {QStringLiteral("CustomCode"), QStringLiteral("客户编号"), 90},
                 {QStringLiteral("CustomName"), QStringLiteral("客户名称"), 90},
                 {QStringLiteral("CustomSex"), QStringLiteral("性别"), 40},
                 {QStringLiteral("CustomTel"), QStringLiteral("电话"), 100},
                 {QStringLiteral("XFtypeName"), QStringLiteral("消费类型"), 70},
                 {QStringLiteral("XFDate"), QStringLiteral("消费日期"), 120},
                 {QStringLiteral("XFCode"), QStringLiteral("单号"), 100},
                 {QStringLiteral("OldJifen"), QStringLiteral("原积分"), 70},
                 {QStringLiteral("Jifen"), QStringLiteral("发生积分"), 70},
                 {QStringLiteral("OldCzMoneys"), QStringLiteral("原金额"), 80},
                 {QStringLiteral("CzMoneys"), QStringLiteral("发生金额"), 80},
                 {QStringLiteral("DhGoodsName"), QStringLiteral("兑换商品"), 90},
                 {QStringLiteral("DhNumber"), QStringLiteral("兑换数量"), 60},
                 {QStringLiteral("ClDepartName"), QStringLiteral("处理部门"), 80},
                 {QStringLiteral("JsManName"), QStringLiteral("经办人"), 60},
                 {QStringLiteral("PrintManName"), QStringLiteral("打印人员"), 60},
                 {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 120},
                 {QStringLiteral("PrintNum"), QStringLiteral("打印次数"), 60},
                 {QStringLiteral("Notes"), QStringLiteral("说明"), 150}};
    c.layoutKey = QStringLiteral("DBGrid1_CustomXiaofei");
    c.exportTitle = QStringLiteral("客户消费信息表");
    return c;
}

// Replaces the items of a panel combo. Filling an emptied QComboBox makes its first item the
// current one, which is 全部 in both lists set below.
void setItems(QWidget* control, const QStringList& items)
{
    auto* combo = qobject_cast<QComboBox*>(control);
    combo->clear();
    combo->addItems(items);
}
} // namespace

TFrmCustomListXiaofei::TFrmCustomListXiaofei(QWidget* parent) : TFrmQueryList(LedgerConfig(), parent)
{
    // The order is a contract with filter(), which passes the index on as the status: 0 is 全部, 1
    // is 正常, 2 is 停用.
    setItems(Panel->control(QStringLiteral("CmbState")),
             {QStringLiteral("全部"), QStringLiteral("正常"), QStringLiteral("停用")});
    // 全部 takes index 0 and so shifts each transaction type up by one: type 0 sits at index 1, type
    // 3 at index 4.
    QStringList kinds{QStringLiteral("全部")};
    for (int kind = 0; kind <= 3; ++kind)
        kinds << MemberTxTypeName(kind);
    setItems(Panel->control(QStringLiteral("CmbKind")), kinds);

    BtnCustom = Toolbar->addButton(QStringLiteral("BtnCustom"), QStringLiteral("客户信息"));
    BtnPrint = Toolbar->addButton(QStringLiteral("BtnPrint"), QStringLiteral("特权打印"));
    // Both stay off until the first show has read the rights and updateRowButtons() has found a
    // row that suits them.
    BtnCustom->setEnabled(false);
    BtnPrint->setEnabled(false);
    connect(BtnCustom, &QToolButton::clicked, this, &TFrmCustomListXiaofei::BtnCustomClick);
    connect(BtnPrint, &QToolButton::clicked, this, &TFrmCustomListXiaofei::BtnPrintClick);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmCustomListXiaofei::BtnCustomClick);
}

// Qt sends a show event each time the window appears again. The flag keeps the setup to the first
// one, so a customer type chosen later is not reset.
void TFrmCustomListXiaofei::showEvent(QShowEvent* event)
{
    TFrmQueryList::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    auto* type = qobject_cast<QComboBox*>(Panel->control(QStringLiteral("CmbType")));
    FillCustomTypeCombo(type);
    // The blank entry is put in front after the fill and made current, so the form opens with no
    // customer type chosen.
    type->insertItem(0, QString());
    type->setCurrentIndex(0);
    m_rightRecord = HasRight(RightCustomerRecord);
    m_rightPrint = HasRight(RightPrivilegedPrint);
    // Without a data module the export stays disabled.
    Toolbar->BtnExport->setEnabled(DM_data && DM_data->RightExport);
    // Has to follow the two HasRight() calls, whose results it uses.
    updateRowButtons();
}

MemberLedger::Filter TFrmCustomListXiaofei::filter() const
{
    auto text = [this](const char* name) { return Panel->text(QLatin1String(name)); };
    auto combo = [this](const char* name) { return qobject_cast<const QComboBox*>(Panel->control(QLatin1String(name))); };
    auto date = [this](const char* name) {
        return qobject_cast<const QDateTimeEdit*>(Panel->control(QLatin1String(name)))->date();
    };
    MemberLedger::Filter f;
    f.from = date("DateFrom");
    f.to = date("DateTo");
    f.code = text("EdtCode");
    f.name = text("EdtName");
    f.phone = text("EdtTel");
    f.address = text("EdtAdder");
    f.sex = combo("CmbSex")->currentText().trimmed();
    f.notes = text("EdtNotes");
    // A negative ID is raised to 0 here and for the department, so the filter holds no negative
    // key for either.
    f.customType = std::max(0, ComboSelectedID(combo("CmbType")));
    f.departId = std::max(0, ComboSelectedID(combo("CmbDepart")));
    f.status = combo("CmbState")->currentIndex();
    // currentIndex() is -1 when nothing is selected, and that counts as 0, 全部. Transaction type 2
    // arrives here as 3.
    f.kind = std::max(0, combo("CmbKind")->currentIndex());
    return f;
}

SqlCondition TFrmCustomListXiaofei::statement() const
{
    return MemberLedger::statement(filter());
}

// Opening the customer needs the right and at least one row. Printing also needs isPrintable() to
// accept the row's type and document code; the row count is tested before it, so an empty grid is
// not asked for those values.
void TFrmCustomListXiaofei::updateRowButtons()
{
    const bool rows = DBGrid1->recordCount() > 0;
    BtnCustom->setEnabled(m_rightRecord && rows);
    BtnPrint->setEnabled(m_rightPrint && rows
                         && MemberLedger::isPrintable(current(QStringLiteral("XFtype")).toInt(),
                                                      current(QStringLiteral("XFCode")).toString()));
}

void TFrmCustomListXiaofei::BtnCustomClick()
{
    // the double click needs the right as the button does
    if (!m_rightRecord || DBGrid1->recordCount() == 0)
        return;
    // A record without a customer ID leaves nothing to open, so the click ends quietly.
    const QVariant id = current(QStringLiteral("CustomID"));
    if (!id.isValid())
        return;
    // A handler given to setRecordHandler() takes the dialog's place. Mode 1 opens the dialog for
    // viewing.
    if (m_record)
        m_record(id.toInt());
    else
        ShowCustomerRecord(id.toInt(), 1);
    // The list is read again after either path, so a customer changed meanwhile shows its stored
    // values.
    QueryClick();
}

void TFrmCustomListXiaofei::BtnPrintClick()
{
    // Judges the current row again before printing, so a direct call of this slot obeys the same
    // rule as the button.
    updateRowButtons();
    if (!BtnPrint->isEnabled())
        return;
    // Leaving the choice without an output ends here, with nothing printed and no message.
    const std::optional<PrintOutput> output = ChoosePrintOutput(this, NoPrinterRefusal);
    if (!output)
        return;
    const MemberLedger::Reprint r =
        MemberLedger::reprint(DM_data->db(), current(QStringLiteral("XFRecnum")).toInt(), *output);
    const QString failure = QStringLiteral("打印出错！\n");
    // A refusal comes first because its text stands alone, as information. A failure gets the
    // general heading before its own text. A finished print is reported only when it wrote a file,
    // whose name the operator then sees.
    if (r.refused)
        ShowMessage(r.message, QStringLiteral("系统提示"), MsgIcon::Information);
    else if (!r.done)
        ShowError(r.message.isEmpty() ? failure.trimmed() : failure + r.message);
    else if (!r.printedFile.isEmpty())
        ShowMessage(PdfWrittenText(r.printedFile), QStringLiteral("系统提示"), MsgIcon::Information);
}
