/*
 * Asks for the name of one catalog node and writes it to the tree's table as an insert or a
 * rename. setMode must run before the dialog is shown, because it fixes the target id and fills
 * the name box. The OK handler passes its check and its save step to SaveCatalogNode, which
 * reports the result, and the dialog closes once that returns true.
 */
#include "widgets/CatalogNodeDialog.h"

#include "core/DataModule.h"
#include "core/RecordVersion.h"
#include "widgets/CatalogTreeForm.h"
#include "widgets/ColumnLimits.h"
#include "widgets/FormSkin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The spec is kept by reference, so it must outlive the dialog.
CatalogNodeDialog::CatalogNodeDialog(const CatalogTreeSpec& spec, const QString& caption, QWidget* parent)
    : QDialog(parent), m_spec(spec)
{
    setWindowTitle(caption);
    EdtName = new QLineEdit(this);
    EdtName->setObjectName(QStringLiteral("EdtName"));
    LimitToColumn(EdtName, spec.table, spec.nameColumn);
    EdtName->setMinimumWidth(200);
    BtnOK = new QPushButton(QStringLiteral("确认"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("目录名称: "), this));
    row->addWidget(EdtName);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    // as small as its fields: no resize grip under the buttons
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(BtnOK, &QPushButton::clicked, this, &CatalogNodeDialog::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFormSkin(this);
}

void CatalogNodeDialog::setMode(int mode, int id)
{
    // Clearing the version and starting from an empty name keeps a previous rename from leaking
    // into a later Add.
    m_mode = mode;
    m_id = id;
    m_version.clear();
    QString name;
    if (mode == Rename)
        CatalogTree::readNode(DM_data->db(), m_spec, id, name, m_version);
    EdtName->setText(name);
}

void CatalogNodeDialog::BtnOKClick()
{
    if (!CheckBoxLengths(this))
        return;
    // A name of blanks trims to an empty string and is reported as a problem, so the save step
    // below does not run.
    const QString name = EdtName->text().trimmed();
    const QString problem = name.isEmpty() ? QStringLiteral("目录名称不能为空") : QString();
    const bool saved = SaveCatalogNode(problem, [&] {
        QSqlDatabase db = DM_data->db();
        StepOutcome out;  // failed
        bool changed = false;
        // In Add mode m_id is the parent, and an insert counts as saved when it returns a value
        // above 0. A rename passes the version read by setMode; if `changed` comes back set, the
        // refusal replaces the plain failure.
        if (m_mode == Add ? CatalogTree::insertNode(db, m_spec, m_id, {m_spec.nameColumn}, {name}) > 0
                          : CatalogTree::rename(db, m_spec, {m_id, m_version}, name, nullptr, &changed))
            out.status = StepOutcome::Done;
        else if (changed)
            out = RecordChangedRefusal();
        return out;
    });
    if (saved)
        accept();
}
