/*
 * Builds the goods list on top of MasterListForm: the constructor hands the base its table, field
 * names and message texts, relabels the inherited menus and adds a folding search panel, batch
 * delete and import. Overrides then supply the SQL for a catalog node and the dialogs behind add,
 * modify, rename and double click. Those dialogs are reached through m_editor and m_nodeEditor, so
 * a caller can replace them. Single and batch deletion both end in removeGoods(). The import
 * dialog at the end carries the chosen node from its constructor to the sink that receives the
 * rows.
 */
#include "masterdata/UntGoodsInfo.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "masterdata/GoodsService.h"
#include "masterdata/UntGoodsEdit.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
void goodsNote(const QString& text, MsgIcon icon = MsgIcon::Information)
{
    ShowMessage(text, QStringLiteral("系统提示"), icon);
}
} // namespace

TFrmGoodsInfo::TFrmGoodsInfo(QWidget* parent)
    : MasterListForm(Goods::catalogSpec(),
                     {QStringLiteral("GoodsInfoList"), QStringLiteral("GoodsCode"), QStringLiteral("SelfCode"),
                      QStringLiteral("GoodsName"), QStringLiteral("MuluID")},
                     {QString(), QStringLiteral("已选商品为: "), QStringLiteral(" 请选择对应商品目录"),
                      QStringLiteral("是否将商品: "), QStringLiteral(" 移到"), QStringLiteral("目录下吗?"),
                      QStringLiteral("商品目录移动成功"), QStringLiteral("商品目录移动失败!"),
                      QStringLiteral("删除是彻底删除，是否确认删除吗？"), QStringLiteral("询问"),
                      QStringLiteral("信息提示"),
                      QStringLiteral("请先选择需要更换的商品!"), QStringLiteral("商品目录移动成功！"),
                      QStringLiteral("商品目录移动失败！"), false},
                     parent),
      m_editor(EditGoods), m_nodeEditor(EditGoodsCatalogNode)
{
    setObjectName(QStringLiteral("FrmGoodsInfo"));
    setCaption(QStringLiteral("商品资料"));
    DBGrid1->setLayoutKey(QStringLiteral("DBGrid1_SP"));
    DBGrid1->setExportTitle(QStringLiteral("商品信息表"));
    DBGrid1->setColumns({{QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 90},
                         {QStringLiteral("ChucangCode"), QStringLiteral("出厂编码"), 90},
                         {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 150},
                         {QStringLiteral("Model"), QStringLiteral("型号"), 90},
                         {QStringLiteral("Style"), QStringLiteral("规格"), 90},
                         {QStringLiteral("Unit"), QStringLiteral("单位"), 50},
                         {QStringLiteral("BuyPrice"), QStringLiteral("采购价"), 80},
                         {QStringLiteral("SalePrice"), QStringLiteral("销售价"), 80},
                         {QStringLiteral("Changjia"), QStringLiteral("品牌"), 80},
                         {QStringLiteral("GoodsNameMin"), QStringLiteral("系列"), 80},
                         {QStringLiteral("MaxNumber"), QStringLiteral("最大库存"), 70},
                         {QStringLiteral("MinNumber"), QStringLiteral("最小库存"), 70},
                         {QStringLiteral("Note"), QStringLiteral("备注"), 160}});

    NImport->setText(QStringLiteral("导入商品(&E)"));
    NNewNode->setText(QStringLiteral("新增根目录(&N)"));
    NNewChild->setText(QStringLiteral("新建子目录"));
    NRenameNode->setText(QStringLiteral("修改(&X)"));
    NDeleteNode->setText(QStringLiteral("删除(&D)"));
    NMove->setText(QStringLiteral("更换目录(&S)"));
    NAdd->setText(QStringLiteral("新增商品"));
    NModify->setText(QStringLiteral("修改商品"));
    NDelete->setText(QStringLiteral("删除商品"));
    // The base has no batch delete, so the action is made here; insertAction() places it in front
    // of NExport in the grid's popup.
    NBatchDelete = new QAction(QStringLiteral("批量删除"), GridPopup);
    NBatchDelete->setObjectName(QStringLiteral("NBatchDelete"));
    GridPopup->insertAction(NExport, NBatchDelete);
    NMark->setText(QStringLiteral("更换目录"));

    BtnQuery = Toolbar->addButton(QStringLiteral("BtnQuery"), QStringLiteral("查询"));

    PanelSearch = new QWidget(this);
    PanelSearch->setObjectName(QStringLiteral("PanelSearch"));
    PanelSearch->setFixedHeight(60);
    // The lambda reads PanelSearch when it is called, so the panel has to exist before the first
    // edit is made; the object names must stay plain Latin-1 because of QLatin1String.
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(PanelSearch);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    EdtCode = edit("EdtCode");
    EdtName = edit("EdtName");
    EdtFactoryCode = edit("EdtFactoryCode");
    EdtModel = edit("EdtModel");
    BtnSearch = new QPushButton(QStringLiteral("查询信息"), PanelSearch);
    BtnSearch->setObjectName(QStringLiteral("BtnQueryInfo"));
    BtnSearchAll = new QPushButton(QStringLiteral("查询全部"), PanelSearch);
    BtnSearchAll->setObjectName(QStringLiteral("BtnQueryAll"));
    auto* search = new QGridLayout(PanelSearch);
    search->setContentsMargins(6, 4, 6, 4);
    search->addWidget(new QLabel(QStringLiteral("商品编号"), PanelSearch), 0, 0);
    search->addWidget(EdtCode, 0, 1);
    search->addWidget(new QLabel(QStringLiteral("商品名称"), PanelSearch), 0, 2);
    search->addWidget(EdtName, 0, 3);
    search->addWidget(BtnSearch, 0, 4);
    search->addWidget(new QLabel(QStringLiteral("出厂编码"), PanelSearch), 1, 0);
    search->addWidget(EdtFactoryCode, 1, 1);
    search->addWidget(new QLabel(QStringLiteral("商品型号"), PanelSearch), 1, 2);
    search->addWidget(EdtModel, 1, 3);
    search->addWidget(BtnSearchAll, 1, 4);
    // An explicit hide() is what BtnQueryClick() later reads through isHidden(), so the first
    // click on the query button unfolds the panel.
    PanelSearch->hide();
    // Index 1 puts the panel straight after the first item of the form's column. If the base used
    // another kind of layout the cast would give null and the panel would stay outside the layout.
    if (auto* column = qobject_cast<QVBoxLayout*>(layout()))
        column->insertWidget(1, PanelSearch);

    connect(BtnQuery, &QToolButton::clicked, this, &TFrmGoodsInfo::BtnQueryClick);
    connect(BtnSearch, &QPushButton::clicked, this, &TFrmGoodsInfo::BtnSearchClick);
    connect(BtnSearchAll, &QPushButton::clicked, this, &TFrmGoodsInfo::BtnSearchAllClick);
    connect(NBatchDelete, &QAction::triggered, this, &TFrmGoodsInfo::NBatchDeleteClick);
    BtnImport->setEnabled(true);
    NImport->setEnabled(true);
    connect(BtnImport, &QToolButton::clicked, this, &TFrmGoodsInfo::BtnImportClick);
    connect(NImport, &QAction::triggered, this, &TFrmGoodsInfo::BtnImportClick);
}

// Import needs a target node, and a negative id means none is selected. The list is reloaded
// however the dialog ended, since its result is not looked at.
void TFrmGoodsInfo::BtnImportClick()
{
    const int node = selectedNode();
    if (node < 0) {
        goodsNote(QStringLiteral("请先选择导入商品所在的目录！"), MsgIcon::Warning);
        return;
    }
    ModalHost::exec(new TFrmGoodsInfoDataInPut(node), window());
    refreshList();
}

QString TFrmGoodsInfo::logModule() const
{
    return QStringLiteral("商品基础资料");
}

QString TFrmGoodsInfo::enterRemark() const
{
    return QStringLiteral("进入") + logModule();
}

// The node id travels as a bound value next to the SQL text, so the statement must keep exactly
// one placeholder for it.
SqlCondition TFrmGoodsInfo::listStatement(int node) const
{
    return {Goods::listStatement(), {node}};
}

// Uses isHidden() and not isVisible(): the latter is also false while a parent is not shown, which
// would turn the toggle the wrong way. From the folded state unfold is true, the panel shows and
// the button reads "全屏"; the next click folds it and restores "查询".
void TFrmGoodsInfo::BtnQueryClick()
{
    const bool unfold = PanelSearch->isHidden();
    PanelSearch->setVisible(unfold);
    BtnQuery->setText(unfold ? QStringLiteral("全屏") : QStringLiteral("查询"));
}

// The initialiser follows the member order of Goods::Search: number, name, factory code, model. A
// blank search is refused here because listing everything has its own button.
void TFrmGoodsInfo::BtnSearchClick()
{
    const Goods::Search search{EdtCode->text(), EdtName->text(), EdtFactoryCode->text(), EdtModel->text()};
    if (search.isBlank()) {
        ShowMessage(QStringLiteral("至少输入一个条件后才能查询!"), QStringLiteral("信息提示"), MsgIcon::Information);
        return;
    }
    openList(Goods::searchStatement(search));
}

// Passes an empty Search on purpose and skips the isBlank() test of BtnSearchClick(), so no
// condition is asked for.
void TFrmGoodsInfo::BtnSearchAllClick()
{
    openList(Goods::searchStatement({}));
}

// Id 0 tells the editor to start a new item, and the null list leaves it nothing to browse.
void TFrmGoodsInfo::addRecord(int node)
{
    m_editor(node, 0, nullptr);
    refreshList();
}

// Id and row are read before the editor runs, because the editor may browse DBGrid1 and the
// refresh reloads it. Afterwards the cursor returns to the starting row, or to the last one if the
// list got shorter: row 4 with 4 records left gives qMin(4, 3) = 3.
void TFrmGoodsInfo::modifyRecord(int node)
{
    const int id = currentKey().toInt();
    const int row = DBGrid1->currentIndex().row();
    m_editor(node, id, DBGrid1);
    refreshList();
    DBGrid1->setCurrentRow(qMin(row, DBGrid1->recordCount() - 1));
}

// The empty grid is tested first, so a double click there takes the add path whether or not a list
// is open. Otherwise the current item is edited as in modifyRecord(), but with a null list, so
// this way in offers no browsing.
void TFrmGoodsInfo::gridDoubleClicked()
{
    if (DBGrid1->recordCount() == 0) {
        BtnAddClick();
        return;
    }
    if (!listOpen() || !currentKey().isValid())
        return;
    const int row = DBGrid1->currentIndex().row();
    m_editor(selectedNode(), currentKey().toInt(), nullptr);
    refreshList();
    DBGrid1->setCurrentRow(qMin(row, DBGrid1->recordCount() - 1));
}

// The right is checked before the question, so a user without it is not asked to confirm in vain.
// The question shows SelfCode, the number users see, while the deletion goes by the row's key.
void TFrmGoodsInfo::deleteRecord()
{
    const GridModel* m = DBGrid1->gridModel();
    const int row = DBGrid1->currentIndex().row();
    if (!DM_data->RightDelete) {
        goodsNote(QStringLiteral("没有删除基础资料权限！"), MsgIcon::Warning);
        return;
    }
    const QString code = m->value(row, m->fieldIndex(QStringLiteral("SelfCode"))).toString();
    if (AskYesNo(QStringLiteral("您是否确定要删除商品“%1”？").arg(code)) != IDYES)
        return;
    removeGoods({currentKey()});
}

void TFrmGoodsInfo::NBatchDeleteClick()
{
    if (!listOpen())
        return;
    const GridModel* m = DBGrid1->gridModel();
    QList<int> rows;
    // selectedRows() returns only rows selected across all columns, one index for each row.
    for (const QModelIndex& index : DBGrid1->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty())
        return;
    if (!DM_data->RightDelete) {
        goodsNote(QStringLiteral("没有删除基础资料权限！"), MsgIcon::Warning);
        return;
    }
    // The selection model does not promise screen order. Sorting makes the ids follow the list
    // from the top: rows 5 and 2 are handed over as 2, 5.
    std::sort(rows.begin(), rows.end());
    QVariantList ids;
    for (int row : rows)
        ids << m->value(row, m->fieldIndex(QStringLiteral("GoodsCode")));
    if (AskYesNo(QStringLiteral("您是否确定要删除选中的%1个商品？").arg(ids.size())) != IDYES)
        return;
    removeGoods(ids);
}

// Shared end of both delete commands; callers have already checked the right and asked the user.
// Goods::remove() fills the two strings that removeRefusal() turns into the message, and more than
// one id selects the batch wording. The list is reloaded only after a deletion, so a refusal
// leaves rows and selection as they were.
void TFrmGoodsInfo::removeGoods(const QVariantList& ids)
{
    QString inUse;
    QString openingStore;
    const Goods::RemoveOutcome outcome = Goods::remove(DM_data->db(), ids, &inUse, nullptr, &openingStore);
    if (outcome == Goods::RemoveOutcome::Deleted) {
        refreshList();
        return;
    }
    goodsNote(Goods::removeRefusal(outcome, inUse, openingStore, ids.size() > 1),
              outcome == Goods::RemoveOutcome::Failed ? MsgIcon::Error : MsgIcon::Warning);
}

// Any parent of 0 or below becomes -1, the same value newNode() passes for a root node; parent 7
// stays 7.
int TFrmGoodsInfo::createNode(const QString& name, int parent, QSqlError* error)
{
    return Goods::addNode(DM_data->db(), parent > 0 ? parent : -1, name, error);
}

// A child needs a selected node as its parent, while a root node gets -1 even if some node is
// selected. The tree is reloaded only when the dialog reports a save.
void TFrmGoodsInfo::newNode(bool child)
{
    const int node = selectedNode();
    if (child && node < 0)
        return;
    if (m_nodeEditor(TFrmGoodsListMuluEdit::Add, child ? node : -1))
        refreshTree();
}

void TFrmGoodsInfo::renameNode()
{
    const int node = selectedNode();
    // The && keeps the dialog from opening without a node. In Rename mode the id is the node
    // itself, where Add takes the parent.
    if (node >= 0 && m_nodeEditor(TFrmGoodsListMuluEdit::Rename, node))
        refreshTree();
}

// One marked item shows its code followed by its name; several show the codes alone, which keeps
// the text short.
QString TFrmGoodsInfo::markMessage(const Mark& mark) const
{
    return moveTexts().markedPrefix + mark.codes + (mark.multi ? QString() : mark.names) + moveTexts().markedSuffix;
}

QString TFrmGoodsInfo::moveQuestion(const Mark& mark, const QString& node) const
{
    return moveTexts().askPrefix + mark.codes + moveTexts().askMiddle + node + moveTexts().askSuffix;
}

TFrmGoodsInfoDataInPut::TFrmGoodsInfoDataInPut(int nodeId, QWidget* parent)
    : TFrmImportDialog(parent), m_nodeId(nodeId)
{
    setObjectName(QStringLiteral("FrmGoodsInfoDataInPut"));
    setCaption(QStringLiteral("商品信息导入"));
    setFields(Goods::importFields());
    // The column mapping is kept under its own "GoodsImport" name, so it does not mix with
    // mappings stored under other names.
    setFieldMapStore(std::make_unique<IniFieldMapStore>(QStringLiteral("GoodsImport")));
    setHint(QStringLiteral("设置导入数据的对应,蓝色为必选项\n特别提示商品类别只能是：辅料、商品，\n否则导入默认为商品。"));
    setNotes({QStringLiteral("说明："), QStringLiteral("1、请使用EXCEL2000，EXCEL2003"), QStringLiteral("   的表作为数据来源"),
              QStringLiteral("2、EXCEL不要设访问密码"), QStringLiteral("3、商品导入到所选目录，已有的商品编号不导入")});
    ApplyFormSkin(this);
}

// The sink gets only the node fixed at construction; the field list is not needed here, so its
// parameter is unnamed.
std::unique_ptr<ImportSink> TFrmGoodsInfoDataInPut::createSink(const QList<ImportField>&)
{
    return std::make_unique<Goods::GoodsImportSink>(m_nodeId);
}
