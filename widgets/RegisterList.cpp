/*
 * Turns a RegisterSpec into a working list form: the base form gets a config built from it, and
 * the spec then drives toolbar, filtering, rights and querying. The detail and summary statements
 * are both built on conditions(), which gathers the panel's filters. The step slots first
 * recompute the buttons from the current row, then go through a RegisterBook or the spec's editor,
 * and call requery() where the records may have changed. Rights are read at the first show, so the
 * step buttons stay disabled until then.
 */
#include "widgets/RegisterList.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "widgets/DataGrid.h"
#include "widgets/LeavingRule.h"
#include "widgets/ListToolbar.h"
#include "widgets/OrderEntry.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace {
QueryListConfig registerListConfig(const RegisterSpec& s)
{
    QueryListConfig c;
    c.objectName = s.objectName;
    c.caption = s.traits.caption;
    if (s.commonFilters)
        c.filters << FilterControl::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"),
                                               QStringLiteral("InOutDate1"), QStringLiteral("InOutDate2")},
                                              QStringLiteral("制单日期"), s.dateKinds, s.defaultDateKind);
    c.filters << s.filters;
    // Texts and SQL fragments are parallel lists: moreStates and moreStateFragments need the same
    // length and order, or an item would filter by another's fragment.
    if (s.stateFilter)
        c.filters << FilterControl::choice(QStringLiteral("CMBState"), QStringLiteral("单据状态"),
                                           s.traits.stateTexts() + s.moreStates,
                                           s.traits.stateFragments(QStringLiteral("a")) + s.moreStateFragments);
    if (s.commonFilters) {
        c.filters << FilterControl::master(QStringLiteral("CMBDepartID"), QStringLiteral("部门"),
                                           QStringLiteral("a.DepartID"), sckDepartments, {}, s.departmentPicker);
        c.filters << FilterControl::person(QStringLiteral("CMBPerson"), QStringLiteral("CBPerson"), s.personKinds, 0,
                                           s.personPicker);
    }
    c.panelHeight = s.panelHeight;
    c.columns = s.columns;
    c.layoutKey = s.layoutKey();
    c.exportTitle = s.exportTitle.isEmpty() ? s.traits.caption + QStringLiteral("表") : s.exportTitle;
    c.statementTimeout = s.statementTimeout;
    if (!s.summarySelect.isEmpty()) {
        c.summaryPageTitle = QStringLiteral("汇总表");
        c.summaryColumns = s.summaryColumns;
        c.summaryLayoutKey = s.summaryLayoutKey();
        c.summaryExportTitle = s.traits.caption + QStringLiteral("汇总表");
    }
    return c;
}
} // namespace

QList<FilterOption> RegisterSpec::RegisterPersonKinds()
{
    return {{QStringLiteral("经办人"), QStringLiteral("a.JsMan")},
            {QStringLiteral("制单员"), QStringLiteral("a.InputMan")},
            {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")},
            {QStringLiteral("审核员"), QStringLiteral("a.CheckMan")}};
}

// The base is initialised before m_spec, so registerListConfig reads the spec before std::move
// empties it. The body must use m_spec, not spec.
TFrmRegisterList::TFrmRegisterList(RegisterSpec spec, QWidget* parent)
    : TFrmQueryList(registerListConfig(spec), parent), m_spec(std::move(spec))
{
    // All five buttons are created, even those this register does not show, because
    // updateRowButtons sets them without a null check. The list given to setButtons decides which
    // appear.
    auto add = [this](const char* name, const char* caption, void (TFrmRegisterList::*slot)()) {
        QToolButton* b = Toolbar->addButton(QLatin1String(name), QString::fromUtf8(caption));
        b->setEnabled(false);
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    BtnAdd = add("BtnAdd", "新增", &TFrmRegisterList::BtnAddClick);
    BtnModify = add("BtnModify", "修改", &TFrmRegisterList::BtnModifyClick);
    BtnDelete = add("BtnDelete", "删除", &TFrmRegisterList::BtnDeleteClick);
    BtnPrint = add("BtnPrint", "打印", &TFrmRegisterList::BtnPrintClick);
    BtnCheck = add("BtnCheck", "审核", &TFrmRegisterList::BtnCheckClick);
    QList<QToolButton*> shown{BtnAdd, BtnModify, BtnDelete};
    if (m_spec.traits.prints())
        shown << BtnPrint;
    if (m_spec.traits.approves())
        shown << BtnCheck;
    shown << Toolbar->BtnColumns << Toolbar->BtnSearch << BtnQuery << Toolbar->BtnExport << BtnClose
          << Toolbar->BtnExit;
    Toolbar->setButtons(shown);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmRegisterList::GridDoubleClick);
    if (QLineEdit* goods = goodsBox()) {
        goods->installEventFilter(this);
        // 查询 takes no focus: a code typed is looked up as leaving the box does
        SetEditingFinishedRule(goods, [this] { filterGoods(true); });
    }
}

QLineEdit* TFrmRegisterList::goodsBox() const
{
    return m_spec.goodsFilter.isEmpty() ? nullptr : qobject_cast<QLineEdit*>(Panel->control(m_spec.goodsFilter));
}

// The caller makes sure goodsBox() is not null. Say code A1 gave goods 7 and the user then leaves
// the box with ZZ: the lookup returns 0, m_goodsCode becomes ZZ, m_goods stays 7 and the message
// appears. A query afterwards passes left = false, sees the same code, skips the lookup and
// filters by 7.
int TFrmRegisterList::filterGoods(bool left) const
{
    const QString code = goodsBox()->text().trimmed();
    if (code.isEmpty())
        return 0;
    // a code typed and queried without leaving the box is looked up too
    if (left || code != m_goodsCode) {
        QSqlError error;
        const int found = PlanGoodsOfCode(DM_data->db(), code, &error);
        if (found < 0) {
            // not looked up: the next query or exit asks again
            if (left)
                LogError(error, objectName(), QStringLiteral("filterGoods"), code);
            return m_goods;
        }
        m_goodsCode = code;
        if (found > 0)
            m_goods = found;
        else if (left)
            ShowInfo(QStringLiteral("请重新输入，你输入的信息不存在.."));
    }
    return m_goods;
}

bool TFrmRegisterList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == goodsBox() && m_spec.goodsPicker) {
        const QString code = m_spec.goodsPicker();
        if (!code.isEmpty()) {
            goodsBox()->setText(code);
            // setText does not emit editingFinished, so the lookup that leaving the box triggers
            // is run by hand.
            filterGoods(true);
        }
    }
    return TFrmQueryList::eventFilter(watched, event);
}

QString TFrmRegisterList::enterRemark() const
{
    return m_spec.enterRemark.isEmpty() ? TFrmQueryList::enterRemark() : m_spec.enterRemark;
}

QString TFrmRegisterList::exitRemark() const
{
    return m_spec.exitRemark.isEmpty() ? TFrmQueryList::exitRemark() : m_spec.exitRemark;
}

void TFrmRegisterList::showEvent(QShowEvent* event)
{
    TFrmQueryList::showEvent(event);
    if (m_shownOnce)
        return;
    // Set before the work below, so a show event raised while the combos fill or the first query
    // runs does not start it again. Later shows keep the rights read here.
    m_shownOnce = true;
    const RegisterTraits& t = m_spec.traits;
    m_add = HasRight(t.addRight());
    m_modify = HasRight(t.modifyRight());
    m_delete = HasRight(t.deleteRight());
    // a step the register has not asks for no right (its code may be no right at all)
    m_print = t.prints() && HasRight(t.printRight());
    m_approve = t.approves() && HasRight(t.approveRight());
    BtnAdd->setEnabled(m_add);
    if (auto* box = qobject_cast<QCheckBox*>(Panel->control(QStringLiteral("CBZhidan"))))
        box->setChecked(true);
    prepareFilters();
    updateRowButtons();
    if (m_spec.queryOnShow)
        QueryClick();
}

// Built afresh from the panel on each call. It can reach the database, because filterGoods looks
// up a code it has not seen yet; the remembered code spares the summary statement a second lookup.
FilterBuilder TFrmRegisterList::conditions() const
{
    FilterBuilder filters;
    if (m_spec.dataScope)
        filters.departScope(QStringLiteral("a"));
    Panel->appendConditions(filters);
    if (goodsBox())
        filters.id(m_spec.goodsColumn, filterGoods(false));
    appendMemberConditions(filters);
    return filters;
}

SqlCondition TFrmRegisterList::summaryStatement() const
{
    return conditions().appended(m_spec.summarySelect, m_spec.summaryTail);
}

SqlCondition TFrmRegisterList::statement() const
{
    return conditions().appended(m_spec.listSelect, m_spec.orderBy);
}

// toInt gives 0 for a null or non-numeric value, which is why the row tests ask for a key above 0.
int TFrmRegisterList::currentKey() const
{
    return current(m_spec.traits.keyColumn).toInt();
}

ShownRecord TFrmRegisterList::shownRecord() const
{
    return {currentKey(), current(RowVersionField).toString()};
}

bool TFrmRegisterList::rowApproved() const
{
    const QString closed = m_spec.traits.closedColumn;
    return !current(QStringLiteral("CheckDate")).isNull() || (!closed.isEmpty() && !current(closed).isNull());
}

bool TFrmRegisterList::rowPrinted() const
{
    return !current(QStringLiteral("PrintDate")).isNull();
}

// With all rights, an unprinted and unapproved row enables 打印, 修改 and 删除; once PrintDate is set 审核
// joins them; once CheckDate is set 打印 alone remains of the four. The slots call this before
// testing isEnabled, so the test holds for the row current at the click.
void TFrmRegisterList::updateRowButtons()
{
    const bool row = currentKey() > 0;
    BtnPrint->setEnabled(m_print && row);
    BtnModify->setEnabled(m_modify && row && !rowApproved());
    BtnDelete->setEnabled(m_delete && row && !rowApproved());
    BtnCheck->setEnabled(m_approve && row && !rowApproved() && rowPrinted());
    Toolbar->setExportEnabled(Toolbar->grid()->recordCount() > 0);
}

RegisterBook TFrmRegisterList::book() const
{
    return RegisterBook(DM_data->db(), m_spec.traits, DM_data->LoginUserID);
}

// The requery follows as soon as the editor returns, so an editor has to stay open until its
// changes are stored, or the list is read too early. `this->` is needed because the parameter
// hides the method.
void TFrmRegisterList::openEditor(int key, bool view, bool requery)
{
    if (m_spec.openEditor)
        m_spec.openEditor(key, view);
    if (requery)
        this->requery();
}

void TFrmRegisterList::requery()
{
    // a 查询 whose rows still come has no totals to keep yet, and an open
    // here would drop its reading
    if (!m_spec.requeryKeepsTotals || !isQueried() || DBGrid1->isReading()) {
        QueryClick();
        return;
    }
    // the rows of the 查询 the totals are of, not of the panel as it stands
    DBGrid1->open(queriedStatement().sql, queriedStatement().values, config().statementTimeout);
    // The step may have removed or changed the row the buttons were set for, so a row is selected
    // first and the buttons follow it; without rows they go off.
    if (DBGrid1->recordCount() > 0)
        DBGrid1->setCurrentRow(0);
    updateRowButtons();
}

void TFrmRegisterList::BtnAddClick()
{
    // a list never queried stays closed
    if (m_add)
        openEditor(0, false, isQueried());
}

// The list is read again even after a cancelled dialog, since the editor returns nothing that
// would tell the difference.
void TFrmRegisterList::BtnModifyClick()
{
    updateRowButtons();
    if (BtnModify->isEnabled())
        openEditor(currentKey(), false, true);
}

void TFrmRegisterList::GridDoubleClick()
{
    if (m_spec.viewOnDoubleClick && currentKey() > 0)
        openEditor(currentKey(), true, false);
}

// The button test comes before the question, so a row that may not be deleted raises none. A
// refused delete requeries too.
void TFrmRegisterList::BtnDeleteClick()
{
    updateRowButtons();
    if (!BtnDelete->isEnabled() || AskYesNo(m_spec.traits.deleteQuestion) != IDYES)
        return;
    const StepOutcome out = book().remove(shownRecord());
    if (!out.done())
        Tell(MsgPurpose::Refusal, out.message, QStringLiteral("系统提示"));
    requery();
}

void TFrmRegisterList::BtnPrintClick()
{
    updateRowButtons();
    if (!BtnPrint->isEnabled())
        return;
    const std::optional<PrintOutput> output = ChoosePrintOutput(this, NoPrinterRefusal);
    if (!output)
        return;
    printRow(*output);
    requery();
}

void TFrmRegisterList::printRow(const PrintOutput& output)
{
    const StepOutcome out = book().print(shownRecord(), output);
    if (!out.done())
        Tell(MsgPurpose::Refusal, out.message, QStringLiteral("系统提示"));
}

StepOutcome TFrmRegisterList::approveRow()
{
    return book().approve(shownRecord());
}

void TFrmRegisterList::BtnCheckClick()
{
    updateRowButtons();
    if (!BtnCheck->isEnabled())
        return;
    const StepOutcome out = approveRow();
    // An outcome not done and without a text means the member's approveRow has told the user
    // already, so nothing is shown and the list stays as it is.
    if (!out.done() && out.message.isEmpty())
        return;
    if (out.status == StepOutcome::Refused) {
        Tell(MsgPurpose::Refusal, out.message, QStringLiteral("系统提示"));
        if (IsRecordChanged(out))
            requery();  // the record as it is stored now
        return;
    }
    // Refusals have returned above, so an outcome not done is shown here as a failure, and the
    // list is not read again.
    Tell(out.done() ? MsgPurpose::Success : MsgPurpose::Failure, out.done() ? QStringLiteral("审核成功!") : out.message,
         QStringLiteral("系统提示"));
    if (out.done())
        requery();
}
