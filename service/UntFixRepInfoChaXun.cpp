/*
 * Describes two order queries as ServiceOrderListSpec values and leaves their behaviour to
 * TFrmServiceOrderList. The installation query copies the general one and overrides what differs,
 * so a setting added to the general spec reaches both. PickServiceOrder runs the general query as
 * a modal dialog and returns the code it signals.
 */
#include "service/UntFixRepInfoChaXun.h"

#include "widgets/ModuleForm.h"

ServiceOrderListSpec TFrmFixRepInfoChaXun::listSpec()
{
    ServiceOrderListSpec s;
    s.objectName = QStringLiteral("FrmFixRepInfoChaXun");
    s.caption = QStringLiteral("安装售后查询");
    s.logModule = QStringLiteral("信息查询");
    s.layoutKey = QStringLiteral("DBGrid1_FixRepInfoCX");
    s.exportTitle = QStringLiteral("服务信息表");
    s.columns = ServiceOrderListColumns();
    s.rowColours = true;
    s.batchRightBase = 150900;
    s.deleteRemark = QStringLiteral("批量删除服务单号：");
    return s;
}

TFrmFixRepInfoChaXun::TFrmFixRepInfoChaXun(QWidget* parent) : TFrmServiceOrderList(listSpec(), parent) {}

ServiceOrderListSpec TFrmFixRepInfoChaXunAz::listSpec()
{
    ServiceOrderListSpec s = TFrmFixRepInfoChaXun::listSpec();
    s.objectName = QStringLiteral("FrmFixRepInfoChaXunAz");
    s.caption = QStringLiteral("安装信息查询");
    s.logModule = s.caption;
    s.layoutKey = QStringLiteral("DBGrid1_FixRepInfoCXAZ");
    s.exportTitle = QStringLiteral("安装信息表");
    s.panelHeight = 168;
    // The condition, the filters and the columns belong together: with the kind fixed at 0, a kind
    // filter or column would tell nothing. The kind is FixType as a filter but FixTypeName as a
    // column.
    s.fixedCondition = QStringLiteral(" and a.FixType = 0");
    s.omittedFilters = {QStringLiteral("FixType"), QStringLiteral("InitGuzhang"), QStringLiteral("Chulifangan"),
                        QStringLiteral("FenxiResult")};
    s.columns = ServiceOrderListColumns({QStringLiteral("FixTypeName"), QStringLiteral("InitGuzhang"),
                                         QStringLiteral("Chulifangan"), QStringLiteral("FenxiResult")});
    s.installOrders = true;
    s.batchRightBase = 151700;
    s.deleteRemark = QStringLiteral("批量删除安装单号：");
    return s;
}

TFrmFixRepInfoChaXunAz::TFrmFixRepInfoChaXunAz(QWidget* parent) : TFrmServiceOrderList(listSpec(), parent) {}

QString PickServiceOrder(int, const QString&)
{
    auto* form = new TFrmFixRepInfoChaXun;
    form->setPicking(true, QStringLiteral("FixCode"), QStringLiteral("请选择一张单！"), true);
    QString code;
    // The lambda writes to a local by reference, which holds because exec returns only when the
    // dialog has ended. Without a pick, code stays empty.
    QObject::connect(form, &TFrmQueryList::picked, form, [&code](const QString& c) { code = c; });
    ModalHost::exec(form, nullptr);
    return code;
}
