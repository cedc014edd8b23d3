/*
 * Edits the company record as one line edit per column. A table in the constructor ties each
 * column to its label, and m_edits, keyed by column name, then serves both directions: the
 * constructor fills the edits from the record, and BtnOKClick collects their texts for the save.
 */
#include "masterdata/UntSys.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "masterdata/CompanyRecord.h"
#include "widgets/ColumnLimits.h"
#include "widgets/FormSkin.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmsys::TFrmsys(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frmsys"));
    setWindowTitle(QStringLiteral("企业基本信息"));
    struct Field
    {
        const char* column;
        const char* label;
    };
    // the software name's edit stays out of sight, as on the designed form
    static const Field fields[] = {{"SoftName", "软件名称:"}, {"COMname", "公司名称:"}, {"LXpen", "联 系 人:"},
                                   {"tel", "联系电话:"},      {"adder", "联系地址:"},   {"CZnum", "传    真:"},
                                   {"YBnum", "邮编:"},        {"Email", "电子邮件:"},   {"ZYinfo", "公司主页:"}};
    auto* form = new QFormLayout;
    // The column name also makes the object name, as in EdtCOMname, and selects the sysinfo column
    // whose limit applies to the edit, so it must match the database column.
    for (const Field& f : fields) {
        const QString column = QLatin1String(f.column);
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edt") + column);
        LimitToColumn(e, QStringLiteral("sysinfo"), column);
        m_edits.insert(column, e);
        // The hidden edit is still in m_edits, so the software name that was read goes back
        // unchanged with each save.
        if (column == QLatin1String("SoftName"))
            e->hide();
        else
            form->addRow(QString::fromUtf8(f.label), e);
    }
    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmsys::BtnOKClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
    ApplyFormSkin(this);

    QHash<QString, QString> values;
    // If the record cannot be read, the edits stay empty.
    if (CompanyRecord::read(DM_data->db(), &values)) {
        for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
            it.value()->setText(values.value(it.key()));
    }
}

void TFrmsys::BtnOKClick()
{
    // Texts that fail the length check stop the save before anything is collected, and the form
    // stays open for correction.
    if (!CheckBoxLengths(this))
        return;
    QHash<QString, QString> values;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        values.insert(it.key(), it.value()->text());
    if (!CompanyRecord::save(DM_data->db(), values)) {
        ShowInfo(QStringLiteral("设置失败!"));
        return;
    }
    ShowInfo(QStringLiteral("设置成功!"));
    close();
}

void ShowCompanyRecord()
{
    // show() returns at once, so the form lives on the heap and deletes itself on closing. Both
    // the close button and a successful save end in close(), which triggers that deletion.
    auto* form = new TFrmsys(QApplication::activeWindow());
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
}
