/*
 * Describes the installation work list and turns its marked rows into the references the
 * installation workflow takes. InstallWorkListSpec fills in the filters, captions and columns, and
 * takes its basic row condition from InstallationWorkflow, so the list and the dispatch agree on
 * which documents count. MarkedInstallDocuments is the way back: it reads the marks and hands the
 * documents on for approval, dispatch or cancellation.
 */
#include "service/InstallWorkList.h"

#include "service/InstallationWorkflow.h"

DocumentWorkListSpec InstallWorkListSpec(const QString& firstPerson)
{
    DocumentWorkListSpec s;
    s.wishBit = 2;
    // lockReady tests this same condition again at dispatch, so a change to it reaches both the
    // list and the dispatch.
    s.baseRows = InstallationWorkflow::listed();
    s.dateKinds = WorkListDateKinds(QStringLiteral("安装日期"), QStringLiteral("a.FixOrderDate"));
    s.firstDateKind = 0;
    s.secondDateKind = 3;
    s.personKinds = WorkListPersonKinds(firstPerson);
    // the roads' kinds and every kind the installation road installs
    s.documentKinds = WorkListDocumentKinds(skShippedToCustomer | skCollected | skInstalled);
    s.extras = {WorkListDirectionFilter()};
    s.dateLabel = QStringLiteral("制单日期");
    s.phoneLabel = QStringLiteral("联系电话");
    s.addressLabel = QStringLiteral("用户地址");
    s.numberLabel = QStringLiteral("单 据 号");
    s.noteLabel = QStringLiteral("备    注");
    s.stateLabel = QStringLiteral("打印审核");
    s.marks = true;
    // Names a field of the columns below; renaming or removing FixOrderDate there has to be
    // followed here.
    s.marksAfter = QStringLiteral("FixOrderDate");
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
    // The three values fill the reference by position. InOutType and InOutRecnum are not among the
    // visible columns, so the list's rows must carry them as well. The workflow finds a document
    // by number and kind, and reports the keys of the finished ones so that a caller can tell
    // which rows were done. No marks give an empty list, which dispatch and cancel refuse.
    for (int r : list->markedRows())
        documents << InstallDocumentRef{list->rowValue(r, QStringLiteral("InOutNo")).toString(),
                                        list->rowValue(r, QStringLiteral("InOutType")).toInt(),
                                        list->rowValue(r, QStringLiteral("InOutRecnum")).toInt()};
    return documents;
}
