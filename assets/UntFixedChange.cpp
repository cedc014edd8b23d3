/*
 * Changes an existing asset through a dialog built around one asset chooser, which holds the input
 * boxes. On saving, fields() turns the chooser's contents into an AssetChange::Record, check() may
 * refuse it, and save() writes it under the logged-in user. The id, code and version in the record
 * come from the item the chooser has loaded, while the text in the code box is handed to check()
 * separately.
 */
#include "assets/UntFixedChange.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/RecordVersion.h"
#include "widgets/FormSkin.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmFixedChange::TFrmFixedChange(QWidget* parent)
    : MasterEditDialog(QStringLiteral("资产变更"), QStringLiteral("资产变更"), SaveAndClose, parent)
{
    setObjectName(QStringLiteral("FrmFixedChange"));
    setRecordTable(QStringLiteral("FixedListInfo"));
    Asset = new TAssetChooser(this);
    EdtCarCPH = Asset->EdtCarCPH;
    bindColumn(EdtCarCPH, QStringLiteral("FixCode"));
    Asset->setChangeable(true);
    BtnSaveClose->setText(QStringLiteral("保存变更"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Asset);
    layout->addLayout(buttonRow());
    ApplyFormSkin(this);
}

void TFrmFixedChange::setAsset(int id)
{
    setMode(id > 0 ? Modify : Add);
    if (id > 0)
        Asset->showItem(id);
    // Comes last because filling the boxes from the asset would otherwise count as user input.
    markUnmodified();
}

AssetChange::Record TFrmFixedChange::fields() const
{
    AssetChange::Record r;
    r.id = Asset->itemId();
    r.code = Asset->itemCode();
    r.version = Asset->itemVersion();
    // An empty box becomes a typed null string, so the record carries NULL for it and not an empty
    // text.
    auto text = [this](const char* column) {
        const QString s = Asset->text(QLatin1String(column));
        return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
    };
    for (const char* c : {"Baocundifang", "ShiyongType", "ZheOldType", "Note"})
        r.values.insert(QLatin1String(c), text(c));
    // No selected department yields an id of 0 or less, which is passed on as a null integer;
    // otherwise the record would point to a department 0.
    const int depart = ComboSelectedID(Asset->DepartID);
    r.values.insert(QStringLiteral("DepartID"), depart > 0 ? QVariant(depart) : QVariant(QMetaType::fromType<int>()));
    for (const char* c : {"SumMoneys", "ZheLv", "WorkValue", "YiWorkValue", "WorkMonthValue", "CanzhiMoney",
                          "CanzhiLV", "YiZheMoneys"})
        r.values.insert(QLatin1String(c), CurrencyOrNull(Asset->text(QLatin1String(c))));
    // the derived figures themselves, not the two places their boxes show
    for (const char* c : {"SyuMoneys", "MonthDepMoneys"})
        r.values.insert(QLatin1String(c), Asset->figure(QLatin1String(c)));
    for (const char* c : {"SumMonth", "YiMonth"})
        r.values.insert(QLatin1String(c), IntegerOrNull(Asset->text(QLatin1String(c))));
    return r;
}

bool TFrmFixedChange::saveRecord()
{
    AssetChange::Record r = fields();
    if (const auto refusal = AssetChange::check(r, EdtCarCPH->text())) {
        ShowInfo(refusal->message);
        // The code box belongs to this dialog's own lookup and the other columns to the chooser's;
        // a column without a box leaves the focus where it is.
        QWidget* box = refusal->column == QStringLiteral("FixCode") ? EdtCarCPH : Asset->box(refusal->column);
        if (box)
            box->setFocus();
        return false;
    }
    const StepOutcome out = AssetChange::save(DM_data->db(), r, DM_data->LoginUserID);
    if (!out.done()) {
        if (IsRecordChanged(out))
            ShowWarning(out.message);
        else
            ShowInfo(out.message);
        return false;
    }
    ShowInfo(out.message);
    return true;
}

void ShowAssetChange(int id)
{
    TFrmFixedChange dialog(QApplication::activeWindow());
    dialog.setAsset(id);
    dialog.exec();
}
