/*
 * Supplies the shared list form with what is particular to partners: the type tree's rules, the
 * table and column names, the texts, the grid columns and the list statement. The base class calls
 * the protected overrides with the selected node, and they hand the work to the edit dialog or to
 * the Partners functions and then refresh the list. Import runs in a dialog of its own, which is
 * bound to one type node when it is created.
 */
#include "masterdata/UntBaseClient.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "masterdata/CatalogSpecs.h"
#include "masterdata/PartnerService.h"
#include "masterdata/UntBaseEditClient.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/ModuleForm.h"

#include <QAction>
#include <QToolButton>

namespace {
// The partner type tree as this form edits it: a node keeps its sub-nodes
// and its partners.
const CatalogTreeSpec& partnerTypeEditSpec()
{
    // Built once, on a copy of the general type tree's description, so the texts and checks set
    // here do not reach other users of PartnerTypeTreeSpec.
    static const CatalogTreeSpec s = [] {
        CatalogTreeSpec t = PartnerTypeTreeSpec();
        t.childrenMessage = QStringLiteral("有下属目录,请先删除下属目录,才能删除!");
        // Names the table to look in, its column that refers to the node, and the text that
        // refuses the deletion.
        t.deleteChecks = {{QStringLiteral("ClientInfo"), QStringLiteral("TypeID"),
                           QStringLiteral("本目录下面有客户数据，不能删除！")}};
        return t;
    }();
    return s;
}
} // namespace

// The strings go to the base class by position, so their order must match its parameters. The
// editor starts as the real dialog and can be replaced through setEditor.
TFrmBaseClient::TFrmBaseClient(QWidget* parent)
    : MasterListForm(partnerTypeEditSpec(),
                     {QStringLiteral("ClientInfo"), QStringLiteral("ClientID"), QStringLiteral("ClientCode"),
                      QStringLiteral("ClientName"), QStringLiteral("TypeID")},
                     {QStringLiteral("请先选择需要更换类别的客户！"), QStringLiteral("你选中客户为: "),
                      QStringLiteral(" 请选择对应类别"), QStringLiteral("您确认将: "), QStringLiteral(" 等客户移到"),
                      QStringLiteral("吗?"), QStringLiteral("类别更换成功"), QStringLiteral("类别更换失败!"),
                      QStringLiteral("删除是彻底删除，是否确认删除吗？")},
                     parent),
      m_editor(EditPartner)
{
    setObjectName(QStringLiteral("FrmBaseClient"));
    setCaption(QStringLiteral("往来单位"));
    DBGrid1->setLayoutKey(QStringLiteral("DBGrid1_kh"));
    DBGrid1->setExportTitle(QStringLiteral("客户信息表"));
    DBGrid1->setColumns({{QStringLiteral("ClientCode"), QStringLiteral("单位编号"), 80},
                         {QStringLiteral("ClientName"), QStringLiteral("单位名称"), 160},
                         {QStringLiteral("Connector"), QStringLiteral("联系人"), 70},
                         {QStringLiteral("TelePhone"), QStringLiteral("联系电话"), 90},
                         {QStringLiteral("MobilePhone"), QStringLiteral("手机"), 90},
                         {QStringLiteral("Address"), QStringLiteral("联系地址"), 160},
                         {QStringLiteral("Fax"), QStringLiteral("传真"), 80},
                         {QStringLiteral("Email"), QStringLiteral("Email"), 100},
                         {QStringLiteral("LeixingFlagName"), QStringLiteral("类型"), 60},
                         {QStringLiteral("KaihuBank"), QStringLiteral("开户行"), 100},
                         {QStringLiteral("KaihuBankCode"), QStringLiteral("银行帐号"), 110},
                         {QStringLiteral("Notes"), QStringLiteral("备注"), 160}});

    BtnImport->setEnabled(true);
    NImport->setEnabled(true);
    connect(BtnImport, &QToolButton::clicked, this, &TFrmBaseClient::BtnImportClick);
    connect(NImport, &QAction::triggered, this, &TFrmBaseClient::BtnImportClick);
}

void TFrmBaseClient::BtnImportClick()
{
    // The import needs a target node, so it is refused while none is selected.
    const int node = selectedNode();
    if (node < 0) {
        ShowWarning(QStringLiteral("请先选择导入单位所在的类别！"));
        return;
    }
    ModalHost::exec(new TFrmClientInfoDataInPut(node), window());
    // Reloads however the dialog was closed, as rows may have been imported by then.
    refreshList();
}

// Entry and exit are logged under different module texts.
QString TFrmBaseClient::logModule() const
{
    return isClosing() ? QStringLiteral("供应商客户管理") : QStringLiteral("往来单位管理");
}

QString TFrmBaseClient::enterRemark() const
{
    // While the form is not closing this gives "进入往来单位管理", since logModule changes its text once
    // closing has begun.
    return QStringLiteral("进入") + logModule();
}

SqlCondition TFrmBaseClient::listStatement(int node) const
{
    // The node is bound as the statement's one value.
    return {Partners::listStatement(), {node}};
}

void TFrmBaseClient::addRecord(int node)
{
    // Id 0 asks for a new partner, and without a list there is nothing to browse. The editor's
    // answer is not used: the list is reloaded after a cancel too.
    m_editor(node, 0, nullptr);
    refreshList();
}

void TFrmBaseClient::modifyRecord(int node)
{
    // Key and row are noted before the dialog opens, because browsing in it and the reload can
    // both move the current row.
    const int id = currentKey().toInt();
    const int row = DBGrid1->currentIndex().row();
    m_editor(node, id, DBGrid1);
    refreshList();
    // The list may have become shorter: with row 9 noted and 9 records left, min(9, 8) selects row
    // 8, the last one.
    DBGrid1->setCurrentRow(qMin(row, DBGrid1->recordCount() - 1));
}

void TFrmBaseClient::deleteRecord()
{
    // The right is tested before the question, so an operator without it is never asked to
    // confirm.
    if (!DM_data->RightDelete) {
        ShowMessage(QStringLiteral("没有删除基础资料权限！"), QStringLiteral("系统提示"), MsgIcon::Warning);
        return;
    }
    if (AskYesNo(QStringLiteral("您是否确定要删除该往来单位？")) != IDYES)
        return;
    switch (Partners::remove(DM_data->db(), currentKey().toInt())) {
    case Partners::RemoveOutcome::Deleted:
        refreshList();
        return;
    // A partner still in use stays, and the list is not reloaded because nothing changed.
    case Partners::RemoveOutcome::InUse:
        ShowMessage(QStringLiteral("该往来单位已有单据或往来帐记录，不能删除！"), QStringLiteral("系统提示"),
                    MsgIcon::Warning);
        return;
    case Partners::RemoveOutcome::Failed:
        ShowMessage(QStringLiteral("删除失败！"), QStringLiteral("系统提示"), MsgIcon::Error);
        return;
    }
}

int TFrmBaseClient::createNode(const QString& name, int parent, QSqlError* error)
{
    return CatalogTree::insertServerNode(DM_data->db(), name, parent, error);
}

TFrmClientInfoDataInPut::TFrmClientInfoDataInPut(int typeId, QWidget* parent)
    : TFrmImportDialog(parent), m_typeId(typeId)
{
    setObjectName(QStringLiteral("FrmClientInfoDataInPut"));
    setCaption(QStringLiteral("门店单位导入"));
    setFields(Partners::importFields());
    setFieldMapStore(std::make_unique<IniFieldMapStore>(QStringLiteral("PartnerImport")));
    setHint(QStringLiteral("设置导入数据的对应,蓝色为必选项\n"
                           "特别提示客户类别只能是：供应商、门店、保险公司、\n保养公司、加油站、车管所、其他否则导入默认为门店。"));
    setNotes({QStringLiteral("说明："), QStringLiteral("1、请使用EXCEL2000，EXCEL2003的表作为数据来源"),
              QStringLiteral("2、EXCEL不要设访问密码"), QStringLiteral("3、单位导入到所选类别，已有的单位编号不导入")});
    ApplyFormSkin(this);
}

std::unique_ptr<ImportSink> TFrmClientInfoDataInPut::createSink(const QList<ImportField>&)
{
    // The sink gets the node chosen when the dialog was opened. The list of mapped fields is not
    // needed to create it.
    return std::make_unique<Partners::PartnerImportSink>(m_typeId);
}
