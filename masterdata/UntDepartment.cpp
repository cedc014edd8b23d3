#include "masterdata/UntDepartment.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "masterdata/DepartmentService.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/ColumnLimits.h"
#include "widgets/FormSkin.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
void systemNote(const QString& text)
{
    ShowMessage(text, QStringLiteral("系统提示"), MsgIcon::Information);
}
} // namespace

TFrmDepartment::TFrmDepartment(QWidget* parent) : ModuleForm(parent), m_editor(EditDepartment)
{
    setObjectName(QStringLiteral("FrmDepartment"));
    setCaption(QStringLiteral("部门管理"));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    auto add = [this](const char* name, const QString& text, void (TFrmDepartment::*slot)()) {
        QAction* a = PopupMenu1->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    NNewRoot = add("NNewRoot", QStringLiteral("新增根目录(&N)"), &TFrmDepartment::NNewRootClick);
    NNewChild = add("NNewChild", QStringLiteral("新建子目录"), &TFrmDepartment::NNewChildClick);
    NModify = add("NModify", QStringLiteral("修改(&X)"), &TFrmDepartment::NModifyClick);
    NDelete = add("NDelete", QStringLiteral("删除(&D)"), &TFrmDepartment::NDeleteClick);
    NView = add("NView", QStringLiteral("属性(&S)"), &TFrmDepartment::NViewClick);
    PopupMenu1->addSeparator();
    NRefresh = add("NRefresh", QStringLiteral("刷新(&U)"), &TFrmDepartment::NRefreshClick);
    NClose = add("NClose", QStringLiteral("关闭(&E)"), &TFrmDepartment::requestClose);
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(pos)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeView1);
    resize(320, 460);
    ApplyFormSkin(this);
}

void TFrmDepartment::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        NRefreshClick();
    }
}

void TFrmDepartment::NRefreshClick()
{
    // the Part's form shows nothing of its own when the read fails; it is logged
    FillCatalogTree(TreeView1, CatalogTree::load(DM_data->db(), Departments::spec()));
    TreeView1->expandAll();
}

void TFrmDepartment::edit(int mode, int id)
{
    if (m_editor && m_editor(mode, id))
        NRefreshClick();
}

void TFrmDepartment::NNewRootClick()
{
    edit(TFrmDepartmentSX::Add, -1);
}

void TFrmDepartment::NNewChildClick()
{
    const int id = CatalogTreeSelectedID(TreeView1);
    if (id >= 0)
        edit(TFrmDepartmentSX::Add, id);
}

void TFrmDepartment::NModifyClick()
{
    if (!DM_data->RightModify) {
        systemNote(QStringLiteral("没有修改基础资料权限！"));
        return;
    }
    const int id = CatalogTreeSelectedID(TreeView1);
    if (id >= 0)
        edit(TFrmDepartmentSX::Modify, id);
}

void TFrmDepartment::NViewClick()
{
    const int id = CatalogTreeSelectedID(TreeView1);
    if (id >= 0)
        edit(TFrmDepartmentSX::View, id);
}

void TFrmDepartment::NDeleteClick()
{
    if (!DM_data->RightDelete) {
        systemNote(QStringLiteral("没有删除基础资料权限！"));
        return;
    }
    const int id = CatalogTreeSelectedID(TreeView1);
    if (id < 0 || AskYesNo(QStringLiteral("您是否确定要删除本部门？")) != IDYES)
        return;
    const CatalogTree::DeleteResult result = Departments::remove(DM_data->db(), id);
    switch (result.outcome) {
    case CatalogTree::DeleteOutcome::HasChildren:
    case CatalogTree::DeleteOutcome::InUse:
        systemNote(result.message);
        return;
    case CatalogTree::DeleteOutcome::Failed:
        systemNote(QStringLiteral("删除失败！"));
        return;
    case CatalogTree::DeleteOutcome::Deleted:
    case CatalogTree::DeleteOutcome::Missing:
        NRefreshClick();
        return;
    }
}

TFrmDepartmentSX::TFrmDepartmentSX(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDepartmentSX"));
    setWindowTitle(QStringLiteral("部门信息"));
    auto edit = [this](const char* name, const char* column) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        LimitToColumn(e, QStringLiteral("Department"), QLatin1String(column));
        return e;
    };
    EdtCode = edit("EdtCode", "DepartCode");
    EdtName = edit("EdtName", "DepartName");
    EdtFZR = edit("EdtFZR", "PersonFZR");
    EdtTel = edit("EdtTel", "Telephone");
    CmbKind = new QComboBox(this);
    CmbKind->setObjectName(QStringLiteral("CmbKind"));
    BtnOK = new QPushButton(QStringLiteral("确认"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("部门编码: "), EdtCode);
    form->addRow(QStringLiteral("部门名称: "), EdtName);
    form->addRow(QStringLiteral("负 责 人: "), EdtFZR);
    form->addRow(QStringLiteral("联系方式: "), EdtTel);
    form->addRow(QStringLiteral("部门属性: "), CmbKind);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmDepartmentSX::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    ApplyFormSkin(this);
    FillDictCombo(CmbKind, 0);
    if (CmbKind->count() > 0)
        CmbKind->setCurrentIndex(0);
}

void TFrmDepartmentSX::setMode(int mode, int id)
{
    m_mode = mode;
    m_id = id;
    const bool enabled = mode != View;
    for (QWidget* w : {static_cast<QWidget*>(EdtCode), static_cast<QWidget*>(EdtName), static_cast<QWidget*>(EdtFZR),
                       static_cast<QWidget*>(EdtTel), static_cast<QWidget*>(CmbKind), static_cast<QWidget*>(BtnOK)})
        w->setEnabled(enabled);
    if (mode == Add) {
        for (QLineEdit* e : {EdtCode, EdtName, EdtFZR, EdtTel})
            e->clear();
        return;
    }
    DepartmentRecord r;
    if (!Departments::read(DM_data->db(), id, &r))
        return;
    EdtCode->setText(r.code);
    EdtName->setText(r.name);
    EdtFZR->setText(r.personFZR);
    EdtTel->setText(r.telephone);
    CmbKind->setCurrentIndex(ComboIndexOfID(CmbKind, r.kind));
}

void TFrmDepartmentSX::BtnOKClick()
{
    DepartmentRecord r;
    r.code = EdtCode->text();
    r.name = EdtName->text();
    r.personFZR = EdtFZR->text();
    r.telephone = EdtTel->text();
    r.kind = CmbKind->currentIndex() < 0 ? -1 : ComboItemID(CmbKind, CmbKind->currentIndex());
    const QString problem = Departments::check(r);
    if (!problem.isEmpty()) {
        ShowInfo(problem);
        return;
    }
    const bool saved = m_mode == Add ? Departments::add(DM_data->db(), m_id, r) > 0
                                     : Departments::modify(DM_data->db(), m_id, r);
    if (!saved) {
        ShowInfo(QStringLiteral("数据保存失败!"));
        return;
    }
    ShowInfo(QStringLiteral("数据保存成功!"));
    accept();
}

void ShowDepartments()
{
    ModalHost::show(new TFrmDepartment, QApplication::activeWindow());
}

bool EditDepartment(int mode, int id)
{
    TFrmDepartmentSX dialog(QApplication::activeWindow());
    dialog.setMode(mode, id);
    return dialog.exec() == QDialog::Accepted;
}
