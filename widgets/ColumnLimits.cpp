#include "widgets/ColumnLimits.h"

#include "core/ColumnLengths.h"
#include "core/DataModule.h"

#include <QComboBox>
#include <QLineEdit>

void LimitToColumn(QLineEdit* edit, const QString& table, const QString& column)
{
    if (!edit || !DM_data)
        return;
    const int length = ColumnMaxLength(DM_data->db(), table, column);
    if (length > 0)
        edit->setMaxLength(length);
}

void LimitToColumn(QComboBox* combo, const QString& table, const QString& column)
{
    if (combo && combo->lineEdit())
        LimitToColumn(combo->lineEdit(), table, column);
}
