#include "masterdata/PaymentQuery.h"

#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "masterdata/UntPickers.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QToolButton>

SqlCondition PaymentQueryStatement(int syType, const std::function<void(FilterBuilder&)>& panel)
{
    static const QString base = QStringLiteral(
        "select a.*,\n"
        "(select x.C_name from DepartPeson x where x.C_code = a.InputMan limit 1) as InputManName,\n"
        "(select x.C_name from DepartPeson x where x.C_code = a.SyMan limit 1) as SyManName,\n"
        "(select x.C_name from DepartPeson x where x.C_code = a.PrintMan limit 1) as PrintManName,\n"
        "(select x.C_name from DepartPeson x where x.C_code = a.DuizhangMan limit 1) as DuizhangManName,\n"
        "(select x.DepartName from Department x where x.DepartID = a.DepartID limit 1) as DepartName,\n"
        "(select x.ClientName from ClientInfo x where x.ClientID = a.ClientID limit 1) as ClientName,\n"
        "(select x.KemuName from CanshuInit x where x.KemuFlag = 2 and x.KemuID = a.CashID limit 1) as CashIDName,\n"
        "(select x.KemuName from CanshuInit x where x.KemuFlag = 3 and x.KemuID = a.BankID limit 1) as BankIDName,\n"
        "(select x.KemuName from CanshuInit x where x.KemuFlag = 3 and x.KemuID = a.BankID2 limit 1) as BankIDName2,\n"
        "(select x.KemuName from CanshuInit x where x.KemuFlag = 3 and x.KemuID = a.BankID3 limit 1) as BankIDName3\n"
        "from FinSyInfo a where 1 = 1");
    FilterBuilder filters;
    filters.add(QStringLiteral(" and a.SyType = ?"), {syType});
    filters.departScope(QStringLiteral("a"));
    if (DM_data && DM_data->RightOwnOnly)
        filters.add(QStringLiteral(" and (a.InputMan = ? or a.SyMan = ?)"), {DM_data->LoginUserID, DM_data->LoginUserID});
    filters.partnerScope(PartnerKinds::Suppliers, QStringLiteral("a"));
    if (panel)
        panel(filters);
    return filters.appended(base, QStringLiteral(" ORDER BY a.SyDate DESC, a.SyRecnum DESC"));
}

namespace {
QueryListConfig PaymentQueryConfig(const PaymentQuerySpec& spec)
{
    using F = FilterControl;
    QueryListConfig c;
    c.objectName = spec.objectName;
    c.caption = spec.caption;
    c.filters = {
        F::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                      QStringLiteral("InOutDate2")},
                     QStringLiteral("付款日期"),
                     {{QStringLiteral("付款日期"), QStringLiteral("a.SyDate")},
                      {QStringLiteral("制单日期"), QStringLiteral("a.InputDate")},
                      {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                      {QStringLiteral("对账日期"), QStringLiteral("a.DuizhangDate")}},
                     0),
        F::person(QStringLiteral("ZDMan"), QStringLiteral("CBPenson"),
                  {{QStringLiteral("付款员"), QStringLiteral("a.SyMan")},
                   {QStringLiteral("制单员"), QStringLiteral("a.InputMan")},
                   {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")},
                   {QStringLiteral("对账员"), QStringLiteral("a.DuizhangMan")}},
                  0, [](QComboBox* combo) { SelectPerson(combo); }),
        F::choice(QStringLiteral("COMcheck"), QStringLiteral("单据情况"),
                  {QStringLiteral("未打印"), QStringLiteral("已打印"), QStringLiteral("未对账"),
                   QStringLiteral("已对账")},
                  {QStringLiteral(" and a.PrintDate is null"), QStringLiteral(" and a.PrintDate is not null"),
                   QStringLiteral(" and a.DuizhangDate is null"), QStringLiteral(" and a.DuizhangDate is not null")}),
        F::master(QStringLiteral("DepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"),
                  sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        F::master(QStringLiteral("ClientID"), spec.partnerLabel, QStringLiteral("a.ClientID"), sckPartners,
                  QStringLiteral(" and LeixingFlag = 0"), [](QComboBox* combo) { SelectPartner(combo, 0); }),
        F::text(QStringLiteral("CarCode"), spec.numberLabel, QStringLiteral("a.CarCode")),
        F::text(QStringLiteral("DanJucode"), QStringLiteral("付款单号"), QStringLiteral("a.DanJucode")),
        F::text(QStringLiteral("OnthName"), QStringLiteral("其他项目"), QStringLiteral("a.OnthName")),
        F::text(QStringLiteral("Notes"), QStringLiteral("付款说明"), QStringLiteral("a.Notes")),
        // accounts by their name: the cash part, or any of the three bank parts
        F::textWithin(QStringLiteral("CashID"), QStringLiteral("现金科目"), QStringLiteral("k.KemuName"),
                      QStringLiteral(" and a.CashID in (select k.KemuID from CanshuInit k "
                                     "where k.KemuFlag = 2 and %1)")),
        F::textWithin(QStringLiteral("BankID"), QStringLiteral("银行科目"), QStringLiteral("k.KemuName"),
                      QStringLiteral(" and exists (select 1 from CanshuInit k where k.KemuFlag = 3 "
                                     "and k.KemuID in (a.BankID, a.BankID2, a.BankID3) and %1)")),
    };
    c.panelHeight = 106;
    c.columns = {{QStringLiteral("Mark"), QStringLiteral("选择"), 36},
                 {QStringLiteral("SyDate"), QStringLiteral("付款日期"), 130},
                 {QStringLiteral("InputManName"), QStringLiteral("制单员"), 60},
                 {QStringLiteral("SyManName"), QStringLiteral("付款员"), 60},
                 {QStringLiteral("DanJucode"), QStringLiteral("付款单号"), 100},
                 {QStringLiteral("CarCode"), spec.numberLabel, 100},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("ClientName"), QString(spec.partnerLabel).remove(QLatin1Char(' ')), 100},
                 {QStringLiteral("ComeNote"), QStringLiteral("摘要"), 100},
                 {QStringLiteral("SumMoneys"), QStringLiteral("付款金额"), 80},
                 {QStringLiteral("CashIDName"), QStringLiteral("现金科目"), 80},
                 {QStringLiteral("CashMoney"), QStringLiteral("现金"), 70},
                 {QStringLiteral("BankIDName"), QStringLiteral("银行科目"), 80},
                 {QStringLiteral("BankMoney"), QStringLiteral("银行金额"), 70},
                 {QStringLiteral("BankIDName2"), QStringLiteral("银行科目2"), 80},
                 {QStringLiteral("BankMoney2"), QStringLiteral("银行金额2"), 70},
                 {QStringLiteral("BankIDName3"), QStringLiteral("银行科目3"), 80},
                 {QStringLiteral("BankMoney3"), QStringLiteral("银行金额3"), 70},
                 {QStringLiteral("OnthName"), QStringLiteral("其他项目"), 80},
                 {QStringLiteral("OnthMoney"), QStringLiteral("其他金额"), 70},
                 {QStringLiteral("DuizhangManName"), QStringLiteral("对账员"), 60},
                 {QStringLiteral("DuizhangDate"), QStringLiteral("对账日期"), 130},
                 {QStringLiteral("PrintManName"), QStringLiteral("打印员"), 60},
                 {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 130},
                 {QStringLiteral("PrintNum"), QStringLiteral("打印次数"), 60},
                 {QStringLiteral("Notes"), QStringLiteral("说明"), 150}};
    c.layoutKey = spec.layoutKey;
    c.exportTitle = spec.exportTitle;
    c.decimals = 0;
    return c;
}
} // namespace

TFrmPaymentQuery::TFrmPaymentQuery(const PaymentQuerySpec& spec, QWidget* parent)
    : TFrmQueryList(PaymentQueryConfig(spec), parent), m_spec(spec)
{
    BtnPrint = Toolbar->addButton(QStringLiteral("BtnBatchPrint"), QStringLiteral("批量打印"));
    BtnReconcile = Toolbar->addButton(QStringLiteral("BtnBatchReconcile"), QStringLiteral("批量对账"));
    BtnUndo = Toolbar->addButton(QStringLiteral("BtnBatchUndo"), QStringLiteral("批量反对账"));
    connect(BtnPrint, &QToolButton::clicked, this, &TFrmPaymentQuery::BatchPrintClick);
    connect(BtnReconcile, &QToolButton::clicked, this, &TFrmPaymentQuery::BatchReconcileClick);
    connect(BtnUndo, &QToolButton::clicked, this, &TFrmPaymentQuery::BatchUndoClick);
    enableMarks(QStringLiteral("SyRecnum"));
    BtnClear = Toolbar->addButton(QStringLiteral("BtnClear"), QStringLiteral("清除条件"));
    connect(BtnClear, &QToolButton::clicked, Panel, &TQueryFilterPanel::clearConditions);
    BtnFull = Toolbar->addButton(QStringLiteral("BtnFull"), QStringLiteral("全屏"));
    Panel->setFoldButton(BtnFull);
}

void TFrmPaymentQuery::showEvent(QShowEvent* event)
{
    TFrmQueryList::showEvent(event);
    if (m_ticked)
        return;
    m_ticked = true;
    if (auto* box = qobject_cast<QCheckBox*>(Panel->control(QStringLiteral("CBZhidan"))))
        box->setChecked(true);
    BtnPrint->setVisible(HasRight(m_spec.printRight));
    BtnReconcile->setVisible(HasRight(m_spec.reconcileRight));
    BtnUndo->setVisible(HasRight(m_spec.undoRight));
}

SqlCondition TFrmPaymentQuery::statement() const
{
    return PaymentQueryStatement(m_spec.syType, [this](FilterBuilder& f) { Panel->appendConditions(f); });
}

void TFrmPaymentQuery::BatchPrintClick() { runBatch(PaymentBatchOp::Print); }
void TFrmPaymentQuery::BatchReconcileClick() { runBatch(PaymentBatchOp::Reconcile); }
void TFrmPaymentQuery::BatchUndoClick() { runBatch(PaymentBatchOp::UndoReconcile); }

void TFrmPaymentQuery::runBatch(PaymentBatchOp op)
{
    const QList<int> keys = markedKeys();
    if (keys.isEmpty()) {
        ShowMessage(QStringLiteral("请选择单据后批量操作！"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    QHash<int, QString> numbers;
    const GridModel* m = DBGrid1->gridModel();
    for (int r : markedRows())
        numbers.insert(m->value(r, m->fieldIndex(QStringLiteral("SyRecnum"))).toInt(),
                       m->value(r, m->fieldIndex(QStringLiteral("DanJucode"))).toString().trimmed());
    const PaymentBatchResult result = RunPaymentBatch(DM_data->db(), {m_spec.caption, m_spec.printKind, m_spec.templateName}, op, keys,
                                                      DM_data->LoginUserID, numbers);
    if (!result.ok) {
        ShowMessage(result.message, QStringLiteral("系统提示"), MsgIcon::Warning);
        return;
    }
    for (const RenderedReport& pages : result.pages)
        PrintDocument(pages, {}, QStringLiteral("付款单已登记打印，但打印出错："));
    QueryClick();
    markAll(false);
    ShowMessage(QStringLiteral("批量处理成功！"), QStringLiteral("系统提示"), MsgIcon::Information);
}

QString TFrmPaymentQuery::sumsText() const
{
    const Decimal4 bank = fieldSum(QStringLiteral("BankMoney")) + fieldSum(QStringLiteral("BankMoney2"))
                          + fieldSum(QStringLiteral("BankMoney3"));
    return QStringLiteral("金额:") + money(fieldSum(QStringLiteral("SumMoneys"))) + QStringLiteral("  现金:")
           + money(fieldSum(QStringLiteral("CashMoney"))) + QStringLiteral("  银行:") + money(bank)
           + QStringLiteral("  其他:") + money(fieldSum(QStringLiteral("OnthMoney")));
}

QString TFrmPaymentQuery::totalText(int shown) const
{
    return QStringLiteral("合计:") + QString::number(shown);
}
