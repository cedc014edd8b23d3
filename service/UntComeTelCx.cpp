/*
 * Shows the call log in two ways. As an ordinary list it takes its conditions from the filter
 * panel, and a double click opens the order a call names. Opened through ShowCallLog() it is tied
 * to the calls of one order: showOrderCalls() stores a filter and sets m_dialog, after which
 * statement() no longer reads the panel and the double click does nothing. The flag is not reset
 * here, so a form stays in the mode it was opened in.
 */
#include "service/UntComeTelCx.h"

#include "masterdata/Pickers.h"
#include "service/CallLog.h"
#include "widgets/DataGrid.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace {
QueryListConfig CallLogConfig()
{
    using F = FilterControl;
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmFixComeTelCx");
    c.caption = QStringLiteral("来电查询");
    c.filters = {F::dateRange({QStringLiteral("CBTelDate"), QStringLiteral("CBTelKind"), QStringLiteral("TelDate1"),
                               QStringLiteral("TelDate2")},
                              QStringLiteral("来电日期"), {{QStringLiteral("来电日期"), QStringLiteral("a.TelDate")}}, 0),
                 F::text(QStringLiteral("FixCode"), QStringLiteral("业务单号"), QStringLiteral("a.FixCode")),
                 F::text(QStringLiteral("TelCode"), QStringLiteral("电话号码"), QStringLiteral("a.TelCode")),
                 F::labelledPerson(QStringLiteral("ZDMan"), QStringLiteral("接听人员"), QStringLiteral("a.ZdMan"),
                                   [](QComboBox* combo) { SelectPerson(combo); })};
    // Refers to the date filter's check box by the name given above; the two must stay the same.
    c.tickedAtShow = {QStringLiteral("CBTelDate")};
    c.panelHeight = 70;
    c.columns = {{QStringLiteral("FixCode"), QStringLiteral("业务单号"), 100},
                 {QStringLiteral("ZdManName"), QStringLiteral("接听人员"), 70},
                 {QStringLiteral("TelDate"), QStringLiteral("来电日期"), 130},
                 {QStringLiteral("TelCode"), QStringLiteral("来电号码"), 110},
                 {QStringLiteral("UserName"), QStringLiteral("用户姓名"), 100}};
    c.layoutKey = QStringLiteral("DBGrid1_FixComeTelCX2");
    c.exportTitle = QStringLiteral("来电查询表");
    c.decimals = 0;
    return c;
}
} // namespace

TFrmFixComeTelCx::TFrmFixComeTelCx(QWidget* parent) : TFrmQueryList(CallLogConfig(), parent)
{
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmFixComeTelCx::GridDoubleClick);
}

SqlCondition TFrmFixComeTelCx::statement() const
{
    // In this mode the panel only displays: the order code shown in its box takes no part in the
    // query.
    if (m_dialog)
        return CallLogStatement(m_orderCalls);
    FilterBuilder f;
    Panel->appendConditions(f);
    return CallLogStatement(f);
}

void TFrmFixComeTelCx::showOrderCalls(const QString& code, const QString& phone1, const QString& phone2)
{
    // Flag and filter are set before QueryClick(), since statement() decides by them what to read.
    m_dialog = true;
    m_orderCalls = OrderCallsFilter(code, phone1, phone2);
    m_code = code;
    // the list is the order's: no criteria to change
    Panel->setFolded(true);
    BtnQuery->hide();
    QueryClick();
}

void TFrmFixComeTelCx::showEvent(QShowEvent* event)
{
    // The base class goes first, as the defaults it sets would otherwise replace the code written
    // below.
    TFrmQueryList::showEvent(event);
    // the order's code in its box, over the panel's defaults
    if (m_dialog) {
        // If the panel has no such control, or it is not a line edit, the cast gives null and the
        // code is just not shown.
        if (auto* box = qobject_cast<QLineEdit*>(Panel->control(QStringLiteral("FixCode"))))
            box->setText(m_code);
    }
}

void TFrmFixComeTelCx::GridDoubleClick()
{
    if (m_dialog)
        return;
    // the order the call names; a call naming none opens nothing
    const int fixNum = current(QStringLiteral("FixNum")).toInt();
    if (fixNum > 0)
        Openers::open(QStringLiteral("OpenServiceOrder"), {QString::number(fixNum), QString(), QString(), QStringLiteral("0")});
}

QString TFrmFixComeTelCx::totalText(int shown) const
{
    // Counts the rows shown; the list has no amounts to add up.
    return QStringLiteral("合计：") + QString::number(shown);
}

void ShowCallLog(const QString& code, const QString& phone1, const QString& phone2)
{
    auto* form = new TFrmFixComeTelCx;
    // Has to come before exec(), because showEvent() already looks at m_dialog.
    form->showOrderCalls(code, phone1, phone2);
    ModalHost::exec(form, nullptr);
}
