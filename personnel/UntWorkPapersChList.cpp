/*
 * Lists the borrowings of one register, certificates or files, with filters, export and printing.
 * borrowingListConfig describes filters and columns for the query form, and statement turns the
 * panel's current input into the SQL that the list runs. The register kind, fixed at construction,
 * picks the texts, the two differing columns, the select and the print traits. Printing works on
 * the current row and then queries again, so the grid follows what the print changed.
 */
#include "personnel/UntWorkPapersChList.h"

#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/GridLayout.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QToolButton>

namespace {
// The kind decides the object name, the captions, the layout key and the number and name columns;
// the other filters and columns are common to both registers. Filter columns carry the prefix a,
// the same alias that statement gives to the department scope.
QueryListConfig borrowingListConfig(OfficeRegisterKind kind)
{
    const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
    const OfficeBorrowingInfo& b = OfficeBorrowingOf(kind);
    QueryListConfig c;
    c.objectName = kind == OfficeRegisterKind::Certificates ? QStringLiteral("FrmWorkPapersChList")
                                                            : QStringLiteral("FrmWorkZlListChList");
    c.caption = b.listCaption;
    c.filters = {
        FilterControl::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                                  QStringLiteral("InOutDate2")},
                                 QStringLiteral("制单日期"),
                                 {{QStringLiteral("制单日期"), QStringLiteral("a.InputDate")},
                                  {QStringLiteral("借用日期"), QStringLiteral("a.ChangeDate")},
                                  {QStringLiteral("归还日期"), QStringLiteral("a.GhDate")},
                                  {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")}},
                                 1),
        FilterControl::master(QStringLiteral("CMBDepartID"), QStringLiteral("借用部门"), QStringLiteral("a.DepartID"),
                              sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        // the record's name or number: read by the form
        FilterControl::box(QStringLiteral("ZLName"), r.word + QStringLiteral("名称")),
        FilterControl::text(QStringLiteral("ChNote"), QStringLiteral("借用备注"), QStringLiteral("a.ChNote")),
        FilterControl::text(QStringLiteral("JYCode"), b.numberLabel, QStringLiteral("a.JYCode")),
        FilterControl::text(QStringLiteral("GhNote"), QStringLiteral("归还说明"), QStringLiteral("a.GhNote")),
        FilterControl::person(QStringLiteral("JsMan"), QStringLiteral("CBpenson"),
                              {{QStringLiteral("借用人"), QStringLiteral("a.ChangeMan")},
                               {QStringLiteral("处理人"), QStringLiteral("a.GhMan")},
                               {QStringLiteral("制单员"), QStringLiteral("a.InputMan")},
                               {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")}},
                              0, [](QComboBox* combo) { SelectPerson(combo); })};
    // This has to be the first name given to the date range filter above; rename both together, or
    // the range no longer starts ticked.
    c.tickedAtShow = {QStringLiteral("CBZhidan")};
    const bool certificates = kind == OfficeRegisterKind::Certificates;
    // Fourteen of the sixteen columns are shared. Number and name come from differently named
    // fields, ZJCode and ZJName for certificates, ZlCode and ZlName for files.
    c.columns = {GridColumnOf("InputDate", "制单日期", 120),
                 GridColumnOf("JYCode", "借用单号", 100),
                 certificates ? GridColumnOf("ZJCode", "证件编号", 100) : GridColumnOf("ZlCode", "资料编号", 100),
                 certificates ? GridColumnOf("ZJName", "证件名称", 120) : GridColumnOf("ZlName", "资料名称", 120),
                 GridColumnOf("ChangeDate", "借用日期", 120),
                 GridColumnOf("ChangeEndDate", "结束日期", 120),
                 GridColumnOf("DepartName", "借用部门", 80),
                 GridColumnOf("ChangeManName", "借用人", 70),
                 GridColumnOf("ChNote", "借用备注", 120),
                 GridColumnOf("InputManName", "制单人", 70),
                 GridColumnOf("GhManName", "归还处理人", 70),
                 GridColumnOf("GhDate", "归还日期", 120),
                 GridColumnOf("GhNote", "归还说明", 120),
                 GridColumnOf("PrintManName", "打印人", 70),
                 GridColumnOf("PrintDate", "打印日期", 120),
                 GridColumnOf("PrintNum", "打印次数", 60)};
    c.layoutKey = b.layoutKey;
    c.exportTitle = b.exportTitle;
    return c;
}
} // namespace

// The base is built from the kind parameter because m_kind is not yet set at that point. Printing
// starts disabled until updateRowButtons finds rows.
TFrmOfficeBorrowingList::TFrmOfficeBorrowingList(OfficeRegisterKind kind, QWidget* parent)
    : TFrmQueryList(borrowingListConfig(kind), parent), m_kind(kind)
{
    BtnPrint = Toolbar->addButton(QStringLiteral("BtnPrint"), QStringLiteral("打印"));
    BtnPrint->setEnabled(false);
    connect(BtnPrint, &QToolButton::clicked, this, &TFrmOfficeBorrowingList::BtnPrintClick);
    Toolbar->setButtons({BtnQuery, BtnPrint, Toolbar->BtnExport, Toolbar->BtnSearch, Toolbar->BtnColumns, BtnClose,
                         Toolbar->BtnExit});
}

SqlCondition TFrmOfficeBorrowingList::statement() const
{
    // The department scope comes first, then the panel's filters, then the name condition, which
    // the panel cannot add since ZLName has no column of its own. Text and bound values of each
    // condition are added in one call and so stay in step.
    FilterBuilder f;
    f.departScope(QStringLiteral("a"));
    Panel->appendConditions(f);
    const SqlCondition name = OfficeBorrowingNameCondition(m_kind, Panel->text(QStringLiteral("ZLName")));
    f.add(name.sql, name.values);
    return f.appended(OfficeBorrowingSelect(m_kind), OfficeBorrowingOrder);
}

void TFrmOfficeBorrowingList::updateRowButtons()
{
    // Both tests are needed: a query may have run and found nothing.
    BtnPrint->setEnabled(isQueried() && DBGrid1->recordCount() > 0);
}

void TFrmOfficeBorrowingList::BtnPrintClick()
{
    // The slot is public and can be called without the button, so the enabled state is worked out
    // afresh and then used as the guard. A null key means there is no current row.
    updateRowButtons();
    const QVariant key = current(QStringLiteral("Recnum"));
    if (!BtnPrint->isEnabled() || key.isNull())
        return;
    // No output chosen ends the call here, before the print step is run and anything is counted.
    const std::optional<PrintOutput> output = ChoosePrintOutput(this, NoPrinterRefusal);
    if (!output)
        return;
    // The key travels with the row version that was read with the list, so the step can tell which
    // state of the record the user was looking at.
    const StepOutcome out = RegisterBook(DM_data->db(), OfficeBorrowingTraits(m_kind), DM_data->LoginUserID)
                                .print({key.toInt(), current(RowVersionField).toString()}, *output);
    if (!out.done())
        Tell(MsgPurpose::Refusal, out.message, QStringLiteral("系统提示"));
    // Runs after a refusal too, so the user sees the record as it now stands and the next print
    // sends the version just read.
    QueryClick();
}

void ShowOfficeBorrowingList(OfficeRegisterKind kind, QWidget* owner)
{
    if (kind == OfficeRegisterKind::Certificates)
        ModalHost::show(new TFrmWorkPapersChList, owner);
    else
        ModalHost::show(new TFrmWorkZlListChList, owner);
}
