/*
 * Lets the user pick one goods item and returns its number as a string. A click in the catalog
 * tree and the query button both fill the same grid and set m_listed, without which
 * BtnSelectClick() refuses to choose. The choice is held in m_result, which SelectGoods() reads
 * once the modal loop has ended; an empty string means nothing was picked.
 */
#include "masterdata/UntGoodsSelect.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "masterdata/CatalogSpecs.h"
#include "masterdata/GoodsService.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

// The tree is loaded during construction, so DM_data must have its database ready before the
// dialog is made. The grid stays without a list until a node is clicked or a query is run.
TFrmGoodsSelect::TFrmGoodsSelect(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmGoodsSelect"));
    setWindowTitle(QStringLiteral("商品选择"));

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto edit = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    EdtSelfCode = edit(QStringLiteral("EdtSelfCode"));
    EdtGoodsName = edit(QStringLiteral("EdtGoodsName"));
    EdtChucangCode = edit(QStringLiteral("EdtChucangCode"));
    EdtModel = edit(QStringLiteral("EdtModel"));
    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a search
        // field would then press one of them.
        b->setAutoDefault(false);
        return b;
    };
    BtnQuery = button(QStringLiteral("BtnQuery"), QStringLiteral("查询"));
    BtnSelect = button(QStringLiteral("BtnSelect"), QStringLiteral("选择"));
    BtnClose = button(QStringLiteral("BtnClose"), QStringLiteral("关闭"));

    auto* search = new QGridLayout;
    search->addWidget(new QLabel(QStringLiteral("商品编号"), this), 0, 0);
    search->addWidget(EdtSelfCode, 0, 1);
    search->addWidget(new QLabel(QStringLiteral("商品名称"), this), 0, 2);
    search->addWidget(EdtGoodsName, 0, 3);
    search->addWidget(new QLabel(QStringLiteral("出厂编码"), this), 1, 0);
    search->addWidget(EdtChucangCode, 1, 1);
    search->addWidget(new QLabel(QStringLiteral("商品型号"), this), 1, 2);
    search->addWidget(EdtModel, 1, 3);
    search->addWidget(BtnQuery, 0, 4);
    search->addWidget(BtnSelect, 0, 5);
    search->addWidget(BtnClose, 1, 5);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setLayoutKey(QStringLiteral("FrmGoodsSelect"));
    DBGrid1->setColumns({{QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 90},
                         {QStringLiteral("ChucangCode"), QStringLiteral("出厂编码"), 90},
                         {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 140},
                         {QStringLiteral("Model"), QStringLiteral("型号"), 80},
                         {QStringLiteral("Style"), QStringLiteral("规格"), 80},
                         {QStringLiteral("Unit"), QStringLiteral("单位"), 40},
                         {QStringLiteral("BuyPrice"), QStringLiteral("采购价"), 70},
                         {QStringLiteral("SalePrice"), QStringLiteral("销售价"), 70},
                         {QStringLiteral("Chandi"), QStringLiteral("产地"), 70},
                         {QStringLiteral("Note"), QStringLiteral("备注"), 160}});

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(search);
    rightLayout->addWidget(DBGrid1);
    auto* split = new QSplitter(this);
    split->addWidget(TreeView1);
    split->addWidget(right);
    split->setSizes({180, 620});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
    resize(820, 480);

    connect(TreeView1, &QTreeWidget::itemClicked, this, &TFrmGoodsSelect::TreeView1Click);
    connect(BtnQuery, &QPushButton::clicked, this, &TFrmGoodsSelect::BtnQueryClick);
    connect(BtnSelect, &QPushButton::clicked, this, &TFrmGoodsSelect::BtnSelectClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmGoodsSelect::BtnCloseClick);
    // The signal's index is dropped; the slot goes by the grid's current row, which the double
    // click has already set.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmGoodsSelect::BtnSelectClick);

    ApplyFormSkin(this);
    // every row is placed, whatever order the rows come in
    FillCatalogTree(TreeView1, CatalogTree::load(DM_data->db(), GoodsCatalogTreeSpec()));
}

// Bound to itemClicked and not to a selection change, so clicking the same node again lists it
// afresh. A negative id means no node, and the grid then keeps its present list.
void TFrmGoodsSelect::TreeView1Click()
{
    const int node = CatalogTreeSelectedID(TreeView1);
    if (node < 0)
        return;
    DBGrid1->open(Goods::listStatement(), {node});
    m_listed = true;
}

// Searches by the four fields without regard to the selected node, and replaces whatever the tree
// had listed. m_listed is set even if nothing matches, so selecting from an empty result is
// allowed and yields an empty number.
void TFrmGoodsSelect::BtnQueryClick()
{
    const Goods::Search search{EdtSelfCode->text(), EdtGoodsName->text(), EdtChucangCode->text(), EdtModel->text()};
    if (search.isBlank()) {
        ShowMessage(QStringLiteral("至少输入一个条件后才能查询!"), QStringLiteral("信息提示"), MsgIcon::Information);
        return;
    }
    const SqlCondition statement = Goods::searchStatement(search);
    DBGrid1->open(statement.sql, statement.values);
    m_listed = true;
}

void TFrmGoodsSelect::BtnSelectClick()
{
    // Before any list has been opened the dialog warns and stays open.
    if (!m_listed) {
        ShowMessage(QStringLiteral("请选择一个商品!"), QStringLiteral("系统提示"), MsgIcon::Warning);
        return;
    }
    // Cleared first, so that an empty list is accepted with an empty result and not an older one.
    m_result.clear();
    // Without a current row the first one is taken: with three rows listed and none current, row 0
    // supplies the number.
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
    GridModel* model = DBGrid1->gridModel();
    if (model->recordCount() > 0)
        m_result = model->value(row, model->fieldIndex(QStringLiteral("SelfCode"))).toString();
    accept();
}

// Leaves the result empty, which is how the caller sees a cancel. Closing by the window frame
// comes to the same, because m_result is filled only just before accept().
void TFrmGoodsSelect::BtnCloseClick()
{
    m_result.clear();
    reject();
}

// Overwrites code in every case: a caller passing "A1" gets an empty string back after a cancel,
// so it must keep the old value itself if it still needs it. The return value of exec() is not
// needed, as the empty result already tells.
void SelectGoods(QString& code)
{
    TFrmGoodsSelect dialog;
    dialog.exec();
    code = dialog.result();
}
