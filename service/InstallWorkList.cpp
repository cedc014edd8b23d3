#include "service/InstallWorkList.h"

#include "service/InstallationWorkflow.h"

DocumentWorkListSpec InstallWorkListSpec(const QString& firstPerson)
{
    DocumentWorkListSpec s;
    s.wishBit = 2;
    s.baseRows = InstallationWorkflow::listed();
    s.dateKinds = {{QStringLiteral("制单日期"), QStringLiteral("a.InOutDate")},
                   {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                   {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")},
                   {QStringLiteral("安装日期"), QStringLiteral("a.FixOrderDate")}};
    s.firstDateKind = 0;
    s.secondDateKind = 3;
    s.personKinds = {{firstPerson, QStringLiteral("a.SellMan"), true},
                     {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")},
                     {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                     {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")}};
    // the first three list nothing: the rows are sales documents and returns
    s.documentKinds = {{QStringLiteral("调拨单"), 2},
                       {QStringLiteral("采购入库单"), 11},
                       {QStringLiteral("采购退货单"), 12},
                       {QStringLiteral("销售出库单"), 16},
                       {QStringLiteral("销售退货单"), 17}};
    s.extras = {FilterControl::choice(QStringLiteral("cmbInOut"), QStringLiteral("出入方向"),
                                      {QStringLiteral("入库"), QStringLiteral("出库")},
                                      {QStringLiteral(" and a.InOutFlags & 1 = 0 "),
                                       QStringLiteral(" and a.InOutFlags & 1 = 1 ")})};
    s.marks = true;
    s.panelHeight = 137;
    s.columns = {{QStringLiteral("InOutDate"), QStringLiteral("制单日期"), 120},
                 {QStringLiteral("CheckDate"), QStringLiteral("审核日期"), 120},
                 {QStringLiteral("InOutNo"), QStringLiteral("单据号"), 110},
                 {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("ClientName"), QStringLiteral("往来单位"), 100},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("UserName"), QStringLiteral("姓名"), 80},
                 {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                 {QStringLiteral("UserAddress"), QStringLiteral("拉送地址"), 160},
                 {QStringLiteral("FixOrderDate"), QStringLiteral("安装日期"), 120},
                 {QStringLiteral("GoodsName"), QStringLiteral("商品内容"), 200},
                 {QStringLiteral("InOutTypeName"), QStringLiteral("单据类型"), 80},
                 {QStringLiteral("SellManName"), QStringLiteral("责任人"), 60},
                 {QStringLiteral("Note"), QStringLiteral("备注"), 150}};
    return s;
}

QList<InstallDocumentRef> MarkedInstallDocuments(const TFrmDocumentWorkList* list)
{
    QList<InstallDocumentRef> documents;
    for (int r : list->markedRows())
        documents << InstallDocumentRef{list->rowValue(r, QStringLiteral("InOutNo")).toString(),
                                        list->rowValue(r, QStringLiteral("InOutType")).toInt(),
                                        list->rowValue(r, QStringLiteral("InOutRecnum")).toInt()};
    return documents;
}
