/*
 * Shows the departments as a tree and edits one of them in a modal dialog. The tree form takes its
 * texts and delete function from a spec and uses EditDepartment as its editor; an extra menu entry
 * asks for the view mode. In the dialog, setMode fills the boxes and BtnOKClick writes them back
 * together with the version that was read. The dialog is accepted only after a successful save, so
 * the editor's result tells whether something was stored.
 */
#include "masterdata/UntDepartment.h"

#include "core/DataModule.h"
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
#include <QPushButton>
#include <QVBoxLayout>

namespace {
CatalogTreeFormSpec departmentTree()
{
    return {Departments::spec(), QStringLiteral("您是否确定要删除本部门？"), Departments::remove,
            QStringLiteral("系统提示"), QStringLiteral("删除失败！")};
}
} // namespace

TFrmDepartment::TFrmDepartment(QWidget* parent) : TFrmCatalogTreeForm(departmentTree(), EditDepartment, parent)
{
    setObjectName(QStringLiteral("FrmDepartment"));
    setCaption(QStringLiteral("部门管理"));
    NView = addMenuItem("NView", QStringLiteral("属性(&S)"), menuSeparator());
    connect(NView, &QAction::triggered, this, &TFrmDepartment::NViewClick);
    ApplyFormSkin(this);
}

void TFrmDepartment::NViewClick()
{
    // A negative id means that no node is selected, and the menu entry then does nothing.
    const int id = CatalogTreeSelectedID(TreeView1);
    if (id >= 0)
        edit(ViewNode, id);
}

TFrmDepartmentSX::TFrmDepartmentSX(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDepartmentSX"));
    setWindowTitle(QStringLiteral("部门信息"));
    // Makes one text box and ties its length limit to a column of the Department table, so a new
    // box needs the right column name here.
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
    CmbKind = new DictComboBox(this);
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
    // as small as its fields: no resize grip under the buttons
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmDepartmentSX::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    ApplyFormSkin(this);
    FillDictCombo(CmbKind, 0);
    // The guard covers an empty dictionary. Add mode leaves this box alone, so a new department
    // starts with the first entry.
    if (CmbKind->count() > 0)
        CmbKind->setCurrentIndex(0);
}

// `id` is the parent in add mode and the department itself otherwise. Add mode only clears the
// text boxes; the other modes read the record, and its version is kept for the save.
void TFrmDepartmentSX::setMode(int mode, int id)
{
    m_mode = mode;
    m_id = id;
    const bool enabled = mode != View;
    // Cancel is left out of the list, so a viewed department can still be closed. The casts give
    // the list one common element type.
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
    m_version = r.version;
    EdtCode->setText(r.code);
    EdtName->setText(r.name);
    EdtFZR->setText(r.personFZR);
    EdtTel->setText(r.telephone);
    // The record marks a missing kind with a negative number, while the box expects a null value;
    // BtnOKClick turns null back into -1.
    ComboShowDictValue(CmbKind, r.kind < 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(r.kind));
}

void TFrmDepartmentSX::BtnOKClick()
{
    // Lengths are checked first, before a record is built or the database is touched.
    if (!CheckBoxLengths(this))
        return;
    DepartmentRecord r;
    r.code = EdtCode->text();
    r.name = EdtName->text();
    r.personFZR = EdtFZR->text();
    r.telephone = EdtTel->text();
    const QVariant kind = ComboDictValue(CmbKind);
    r.kind = kind.isNull() ? -1 : kind.toInt();
    r.version = m_version;
    // The problem text is worked out here and handed to SaveCatalogNode along with the write
    // itself, so both modes report through the same helper.
    const QString problem = Departments::check(r);
    // m_id has two meanings: add puts the new department under it, modify changes that very
    // department. Add returns a number and counts as saved above 0, modify answers directly.
    const bool saved = m_mode == Add
                           ? SaveCatalogNode(problem, [&] { return Departments::add(DM_data->db(), m_id, r) > 0; })
                           : SaveCatalogNode(problem, [&] { return Departments::modify(DM_data->db(), m_id, r); });
    if (saved)
        accept();
}

void ShowDepartments()
{
    ModalHost::show(new TFrmDepartment, QApplication::activeWindow());
}

bool EditDepartment(int mode, int id)
{
    // A fresh dialog for each call, so no text, id or version is carried over from the department
    // edited before.
    TFrmDepartmentSX dialog(QApplication::activeWindow());
    dialog.setMode(mode, id);
    return dialog.exec() == QDialog::Accepted;
}
