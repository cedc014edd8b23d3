#include "masterdata/UntDiqu.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "masterdata/RegionService.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/ColumnLimits.h"
#include "widgets/FormSkin.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
void regionNote(const QString& text)
{
    ShowMessage(text, QStringLiteral("系统提示"), MsgIcon::Information);
}
} // namespace

TFrmDiqu::TFrmDiqu(Mode mode, QLineEdit* edit, QWidget* parent)
    : ModuleForm(parent), m_mode(mode), m_edit(edit), m_editor(EditRegion)
{
    setObjectName(QStringLiteral("FrmDiqu"));
    setCaption(QStringLiteral("区域地址"));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    PopupMenu1 = new QMenu(this);
    auto add = [this](const char* name, const QString& text, void (TFrmDiqu::*slot)()) {
        QAction* a = PopupMenu1->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    NNewRoot = add("NNewRoot", QStringLiteral("新增根目录(&N)"), &TFrmDiqu::NNewRootClick);
    NNewChild = add("NNewChild", QStringLiteral("新建子目录"), &TFrmDiqu::NNewChildClick);
    NModify = add("NModify", QStringLiteral("修改(&X)"), &TFrmDiqu::NModifyClick);
    NDelete = add("NDelete", QStringLiteral("删除(&D)"), &TFrmDiqu::NDeleteClick);
    PopupMenu1->addSeparator();
    NRefresh = add("NRefresh", QStringLiteral("刷新(&U)"), &TFrmDiqu::NRefreshClick);
    NClose = add("NClose", QStringLiteral("关闭(&E)"), &TFrmDiqu::requestClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeView1);

    if (mode == Maintenance) {
        TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(TreeView1, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& pos) { PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(pos)); });
        resize(320, 460);
    } else {
        // a popup closes as soon as a click lands elsewhere
        setWindowFlags(Qt::Popup);
        setOpenedFromOtherForm(true);
        connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, &TFrmDiqu::pick);
        TreeView1->installEventFilter(this);
    }
    ApplyFormSkin(this);
}

QString TFrmDiqu::enterRemark() const
{
    return m_mode == Maintenance ? ModuleForm::enterRemark() : QString();
}

QString TFrmDiqu::exitRemark() const
{
    return m_mode == Maintenance ? ModuleForm::exitRemark() : QString();
}

void TFrmDiqu::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        NRefreshClick();
        if (m_mode == DropDown)
            TreeView1->setFocus(Qt::PopupFocusReason);
    }
}

bool TFrmDiqu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pick();
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return ModuleForm::eventFilter(watched, event);
}

void TFrmDiqu::pick()
{
    m_picked = true;
    close();
}

void TFrmDiqu::closeEvent(QCloseEvent* event)
{
    if (m_mode == DropDown && m_picked && m_edit && !isClosing()) {
        const int id = CatalogTreeSelectedID(TreeView1);
        if (id >= 0)
            m_edit->setText(Regions::pickText(DM_data->db(), id));
    }
    ModuleForm::closeEvent(event);
}

void TFrmDiqu::NRefreshClick()
{
    FillCatalogTree(TreeView1, CatalogTree::load(DM_data->db(), Regions::spec()));
    if (m_mode == Maintenance)
        TreeView1->expandAll();
}

void TFrmDiqu::edit(int mode, int id)
{
    if (m_editor && m_editor(mode, id))
        NRefreshClick();
}

void TFrmDiqu::NNewRootClick()
{
    edit(TFrmDiquSX::Add, -1);
}

void TFrmDiqu::NNewChildClick()
{
    const int id = CatalogTreeSelectedID(TreeView1);
    if (id >= 0)
        edit(TFrmDiquSX::Add, id);
}

void TFrmDiqu::NModifyClick()
{
    if (!DM_data->RightModify) {
        regionNote(QStringLiteral("没有修改基础资料权限！"));
        return;
    }
    const int id = CatalogTreeSelectedID(TreeView1);
    if (id >= 0)
        edit(TFrmDiquSX::Modify, id);
}

void TFrmDiqu::NDeleteClick()
{
    if (!DM_data->RightDelete) {
        regionNote(QStringLiteral("没有删除基础资料权限！"));
        return;
    }
    const int id = CatalogTreeSelectedID(TreeView1);
    if (id < 0 || AskYesNo(QStringLiteral("您是否确定要删除本地址区域？")) != IDYES)
        return;
    const CatalogTree::DeleteResult result = Regions::remove(DM_data->db(), id);
    switch (result.outcome) {
    case CatalogTree::DeleteOutcome::HasChildren:
    case CatalogTree::DeleteOutcome::InUse:
        ShowInfo(result.message);
        return;
    case CatalogTree::DeleteOutcome::Failed:  // logged; the delete ends silently
        return;
    case CatalogTree::DeleteOutcome::Deleted:
    case CatalogTree::DeleteOutcome::Missing:
        NRefreshClick();
        return;
    }
}

TFrmDiquSX::TFrmDiquSX(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDiquSX"));
    setWindowTitle(QStringLiteral("地址信息"));
    EdtCode = new QLineEdit(this);
    EdtCode->setObjectName(QStringLiteral("EdtCode"));
    LimitToColumn(EdtCode, QStringLiteral("Diqu"), QStringLiteral("AddCode"));
    EdtName = new QLineEdit(this);
    EdtName->setObjectName(QStringLiteral("EdtName"));
    LimitToColumn(EdtName, QStringLiteral("Diqu"), QStringLiteral("AddName"));
    BtnOK = new QPushButton(QStringLiteral("确认"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("区域编码: "), EdtCode);
    form->addRow(QStringLiteral("区域名称: "), EdtName);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmDiquSX::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFormSkin(this);
}

void TFrmDiquSX::setMode(int mode, int id)
{
    m_mode = mode;
    m_id = id;
    RegionRecord r;
    if (mode == Modify)
        Regions::read(DM_data->db(), id, &r);
    EdtCode->setText(r.code);
    EdtName->setText(r.name);
}

void TFrmDiquSX::BtnOKClick()
{
    const RegionRecord r{EdtCode->text(), EdtName->text()};
    const QString problem = Regions::check(r);
    if (!problem.isEmpty()) {
        ShowInfo(problem);
        return;
    }
    const bool saved = m_mode == Add ? Regions::add(DM_data->db(), m_id, r) > 0
                                     : Regions::modify(DM_data->db(), m_id, r);
    if (!saved) {
        ShowInfo(QStringLiteral("数据保存失败!"));
        return;
    }
    ShowInfo(QStringLiteral("数据保存成功!"));
    accept();
}

void ShowRegions()
{
    ModalHost::show(new TFrmDiqu(TFrmDiqu::Maintenance), QApplication::activeWindow());
}

TFrmDiqu* DropDownRegion(QLineEdit* edit, int width)
{
    auto* form = new TFrmDiqu(TFrmDiqu::DropDown, edit);
    form->setGeometry(QRect(edit->mapToGlobal(QPoint(0, edit->height())), QSize(width < 0 ? edit->width() : width, 300)));
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

bool EditRegion(int mode, int id)
{
    TFrmDiquSX dialog(QApplication::activeWindow());
    dialog.setMode(mode, id);
    return dialog.exec() == QDialog::Accepted;
}
