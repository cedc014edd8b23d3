/*
 * Lets the user pick one node from a tree of goods categories or partner types and hands its id
 * and text back to the caller. SelectCategory fills the combo box, runs the dialog and reads the
 * result from the same box while the dialog still exists. BtnOKClick lets the dialog end as
 * accepted only with a node chosen.
 */
#include "masterdata/UntSelectType.h"

#include "core/Messages.h"
#include "widgets/FormSkin.h"
#include "widgets/TreeDropDown.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Any kind other than SelectGoodsCatalogKind gets the partner types.
TFrmSelectType::TFrmSelectType(int kind, QWidget* parent) : QDialog(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("FrmSelectType"));
    const bool goods = kind == SelectGoodsCatalogKind;
    const QString caption = goods ? QStringLiteral("商品目录") : QStringLiteral("客户范围");
    setWindowTitle(caption);
    Label1 = new QLabel(caption, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new TreeComboBox(goods ? GoodsCatalogDropDown() : PartnerTypeDropDown(), 200, this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    BtnOK = new QPushButton(QStringLiteral("确认"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    // With autoDefault off on both buttons, Enter typed in the box does not click one of them.
    BtnOK->setAutoDefault(false);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(false);

    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(ComboBox1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    resize(320, 110);

    connect(BtnOK, &QPushButton::clicked, this, &TFrmSelectType::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFormSkin(this);
}

void TFrmSelectType::BtnOKClick()
{
    // 确认 may come without the box's leaving: the typed name is resolved first
    if (!ComboBox1->resolveTypedText())
        return;
    // Tag 0 stands for no node. The dialog then stays open and the focus returns to the box.
    if (ComboTag(ComboBox1) != 0) {
        accept();
        return;
    }
    ShowMessage(m_kind == SelectGoodsCatalogKind ? QStringLiteral("请选择商品目录!") : QStringLiteral("请选择客户范围!"),
                QStringLiteral("系统提示"), MsgIcon::Warning);
    ComboBox1->setFocus();
}

bool SelectCategory(int& nodeId, QString& nodeText, int kind)
{
    TFrmSelectType dialog(kind);
    // the node given is held as it is shown, never looked up by its name
    if (nodeId != 0)
        SetComboNode(dialog.ComboBox1, nodeText, nodeId);
    else
        dialog.ComboBox1->setEditText(nodeText);
    // Cancelling returns before the two assignments, so the caller's id and text keep their
    // values.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    nodeId = ComboTag(dialog.ComboBox1);
    nodeText = dialog.ComboBox1->currentText();
    return true;
}
