/*
 * Supplies the asset-specific parts of the disposal screens, whose behaviour lies in TDisposalList
 * and TDisposalEditDialog. FixedClearConfig() describes the filters and columns, and the list's
 * constructor passes them on with the AssetDisposal kind, the rights and ShowAssetDisposal as the
 * function that opens the dialog. Filters with a column carry their own condition, while the state
 * of use is added separately in addConditions().
 */
#include "assets/UntFixedClear.h"

#include "assets/AssetDisposal.h"
#include "core/DataModule.h"
#include "core/FilterBuilder.h"
#include "core/QueryServices.h"
#include "masterdata/Pickers.h"
#include "widgets/GridLayout.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QComboBox>

namespace {
// Lives as long as the program, so a reference to it stays valid for as long as a dialog exists.
const TDisposalEditDialog::Texts kTexts{QStringLiteral("资产减少信息"), QStringLiteral("减少信息>>"),
                                        QStringLiteral("减少方式"), QStringLiteral("减少日期"),
                                        QStringLiteral("减少说明")};

// The filters name their columns with the alias a, so the list's query has to give the asset table
// that alias. Grid columns use bare result names instead, such as ChuliDepartIDName for the
// department's text beside the filter on a.ChuliDepartID.
QueryListConfig FixedClearConfig()
{
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmFixedClear");
    c.caption = QStringLiteral("资产减少");
    c.layoutKey = QStringLiteral("DBGrid1_FixedListClear");
    c.exportTitle = QStringLiteral("资产减少信息表");
    c.decimals = 0;
    c.filters = {
        FilterControl::text(QStringLiteral("SelfCode"), QStringLiteral("资产编号"), QStringLiteral("a.FixCode")),
        FilterControl::text(QStringLiteral("GoodsName"), QStringLiteral("资产名称"), QStringLiteral("a.FixName")),
        FilterControl::text(QStringLiteral("Model"), QStringLiteral("资产型号"), QStringLiteral("a.FixModel")),
        FilterControl::master(QStringLiteral("DepartID"), QStringLiteral("所属部门"), QStringLiteral("a.DepartID"),
                              sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        FilterControl::master(QStringLiteral("ChuliDepartID"), QStringLiteral("处理部门"),
                              QStringLiteral("a.ChuliDepartID"), sckDepartments, {},
                              [](QComboBox* combo) { SelectDepartment(combo); }),
        // the state of use is matched as contained, read by the form
        FilterControl::filled(QStringLiteral("ShiyongType"), QStringLiteral("使用情况"),
                              [](QComboBox* combo) {
                                  // Clearing first keeps a repeated fill from doubling the
                                  // entries. The blank entry comes before the states read from the
                                  // database, so the user can leave this filter unset.
                                  combo->clear();
                                  combo->addItem(QString());
                                  combo->addItems(AssetDisposal::UseStates(DM_data->db()));
                              }),
        FilterControl::dictionary(QStringLiteral("ChuliFlag"), QStringLiteral("减少方式"), QStringLiteral("a.ChuliFlag"),
                                  19),
        FilterControl::text(QStringLiteral("ChuliNote"), QStringLiteral("减少说明"), QStringLiteral("a.ChuliNote"))};
    c.columns = {GridColumnOf("DepartName", "部门", 80),          GridColumnOf("FixClassName", "资产类型", 80),
                 GridColumnOf("FixCode", "资产编号", 80),          GridColumnOf("FixName", "资产名称", 100),
                 GridColumnOf("FixModel", "资产型号", 80),         GridColumnOf("ShiyongType", "使用情况", 70),
                 GridColumnOf("AddType", "增加方式", 70),          GridColumnOf("Baocundifang", "存放地点", 80),
                 GridColumnOf("Cangjia", "厂家", 100),             GridColumnOf("BuyDate", "购买日期", 80),
                 GridColumnOf("ChuliDate", "处理日期", 80),        GridColumnOf("ChuliName", "单位个人", 100),
                 GridColumnOf("ChuliDepartIDName", "处理部门", 80), GridColumnOf("ChuliManName", "处理人", 60),
                 GridColumnOf("ChuliMoneys", "处理金额", 80),      GridColumnOf("ChuliFlagName", "减少方式", 70),
                 GridColumnOf("ChuliNote", "减少说明", 140)};
    return c;
}
} // namespace

// The chooser passed to the base decides what the dialog can pick. The number 910204 is also the
// list's printRight, so the two have to be changed together.
TFrmFixedClearEdit::TFrmFixedClearEdit(QWidget* parent)
    : TDisposalEditDialog(AssetDisposal::Kind(), kTexts, 910204, new TAssetChooser, parent)
{
    setObjectName(QStringLiteral("FrmFixedClearEdit"));
    // The cast is not checked at run time: it holds because the base was given a TAssetChooser
    // above. Passing another chooser type there means changing this line and the type of Asset
    // too.
    Asset = static_cast<TAssetChooser*>(Chooser);
}

void ShowAssetDisposal(int id)
{
    TFrmFixedClearEdit dialog(QApplication::activeWindow());
    dialog.setAsset(id);
    dialog.exec();
}

// The designated initializers have to keep the order in which the struct declares its members, or
// the code does not compile.
TFrmFixedClear::TFrmFixedClear(QWidget* parent)
    : TDisposalList(FixedClearConfig(), AssetDisposal::Kind(),
                    {.addRight = 910201,
                     .viewRight = 910202,
                     .restoreRight = 910203,
                     .printRight = 910204,
                     .restoreQuestion = QStringLiteral("您是否确定要恢复资产信息？"),
                     .sumLabel = QStringLiteral("处理金额：")},
                    ShowAssetDisposal, parent)
{
}

void TFrmFixedClear::addConditions(FilterBuilder& f) const
{
    // The key must equal the filter's name in FixedClearConfig(), since that filter has no column
    // of its own. The match is on contained text: choosing 闲置 also finds a row whose state reads
    // 长期闲置.
    f.contains(QStringLiteral("a.ShiyongType"), Panel->currentText(QStringLiteral("ShiyongType")));
}
