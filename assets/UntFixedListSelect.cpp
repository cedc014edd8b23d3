/*
 * Sets up the drop-down list that picks an asset for a line edit. The specification fixes the
 * columns, the base query, the scope and the order; the picker adds the search on typed text and
 * writes the chosen code back.
 */
#include "assets/UntFixedListSelect.h"

#include "assets/AssetRegister.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QLineEdit>

namespace {
DropDownSpec assetSpec()
{
    DropDownSpec s;
    s.objectName = QStringLiteral("TFixedListSelect");
    s.columns = {{QStringLiteral("DepartName"), QStringLiteral("部门"), 70, true},
                 {QStringLiteral("FixClassName"), QStringLiteral("资产类型"), 80, true},
                 {QStringLiteral("FixCode"), QStringLiteral("资产编号"), 80, true},
                 {QStringLiteral("FixName"), QStringLiteral("资产名称"), 100, true},
                 {QStringLiteral("FixModel"), QStringLiteral("资产型号"), 80, true},
                 {QStringLiteral("ShiyongType"), QStringLiteral("使用情况"), 70, true}};
    s.select = Assets::PickerSelect();
    // The scope is a fixed condition beside the search, so typing narrows the list but does not
    // widen it beyond the scope.
    s.conditions = {Assets::ScopeCondition(QStringLiteral("a"))};
    s.orderBy = QStringLiteral(" order by a.FixCode, a.FixName");
    return s;
}
} // namespace

TFixedListSelect::TFixedListSelect(QLineEdit* edit, int width) : TDropDownPicker(assetSpec(), edit, width)
{
    setHint(QStringLiteral("说明：支持资产编号、名称、型号过滤"));
}

SqlCondition TFixedListSelect::searchCondition(const QString& text) const
{
    SqlCondition c = ContainsCondition({QStringLiteral("a.FixCode"), QStringLiteral("a.FixName"),
                                        QStringLiteral("a.FixModel")},
                                       text);
    // The contains-condition comes without a leading connective, so it is joined here to the
    // conditions before it.
    c.sql = QStringLiteral(" and ") + c.sql;
    return c;
}

// A field that is not a line edit gives an empty text instead of a failed cast.
QString TFixedListSelect::openingText() const
{
    const auto* edit = qobject_cast<const QLineEdit*>(field());
    return edit ? edit->text() : QString();
}

void TFixedListSelect::pickRow(int row)
{
    // The code is found by field name, so the columns can be reordered without changing what a
    // pick writes.
    const GridModel* m = DBGrid1->gridModel();
    writeText(field(), m->value(row, m->fieldIndex(QStringLiteral("FixCode"))).toString());
}

TFixedListSelect* SelectAsset(QLineEdit* edit, int width)
{
    auto* picker = new TFixedListSelect(edit, width);
    picker->popup();
    return picker;
}
