/*
 * Builds the lists of assets falling due, which differ only in their captions and in the date
 * column they test. The shared base keeps that column and puts it into the statement for the
 * number of days it is asked for.
 */
#include "assets/UntFixedDueLists.h"

#include "assets/AssetRegister.h"
#include "assets/UntFixedList.h"

namespace {
DueListConfig fixedDueConfig(const char* objectName, const char* caption, const char* exportTitle)
{
    DueListConfig c;
    c.objectName = QLatin1String(objectName);
    c.caption = QString::fromUtf8(caption);
    c.exportTitle = QString::fromUtf8(exportTitle);
    // Drops the leading "Frm": "FrmFixedBaoYang" gives the key "DBGrid1_FixedBaoYang".
    c.layoutKey = QStringLiteral("DBGrid1_") + c.objectName.mid(3);
    c.daysParameter = 13;
    // the register's columns up to 增加方式, then 备注
    const QList<GridColumn> asset = AssetColumns();
    // Stops on AddType itself, so last + 1 columns include it. Were the field absent, last would
    // equal the size and mid() would return the whole register.
    qsizetype last = 0;
    while (last < asset.size() && asset[last].field != QStringLiteral("AddType"))
        ++last;
    c.columns = QList<GridColumn>{{QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                                  {QStringLiteral("FixClassName"), QStringLiteral("资产类型"), 80}}
                + asset.mid(0, last + 1) + QList<GridColumn>{{QStringLiteral("Note"), QStringLiteral("备注"), 140}};
    return c;
}
} // namespace

TFrmFixedDueList::TFrmFixedDueList(DueListConfig config, QString dateColumn, QWidget* parent)
    : TFrmDueList(std::move(config), parent), m_dateColumn(std::move(dateColumn))
{
}

SqlCondition TFrmFixedDueList::statement(int days) const
{
    return Assets::dueStatement(m_dateColumn, days);
}

TFrmFixedBaoYang::TFrmFixedBaoYang(QWidget* parent)
    : TFrmFixedDueList(fixedDueConfig("FrmFixedBaoYang", "设备需保养", "设备需保养表"), QStringLiteral("BaoyangDate"),
                       parent)
{
}

TFrmFixedXunCheck::TFrmFixedXunCheck(QWidget* parent)
    : TFrmFixedDueList(fixedDueConfig("FrmFixedXunCheck", "设备需巡检", "设备需巡检表"),
                       QStringLiteral("NextXunjianDate"), parent)
{
}
