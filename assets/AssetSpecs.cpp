/*
 * Settings that fit the shared catalogue tree, record list and drop-down widgets to asset
 * categories and the asset register. The two specs returned by reference are built once, on first
 * use, and last until the program ends, while the record fields and move texts are built anew for
 * each caller.
 */
#include "assets/AssetSpecs.h"

const CatalogTreeSpec& AssetCategoryTreeSpec()
{
    static const CatalogTreeSpec s = [] {
        CatalogTreeSpec t;
        t.table = QStringLiteral("FixedClass");
        t.idColumn = QStringLiteral("FixClassID");
        t.nameColumn = QStringLiteral("FixClassName");
        t.childrenMessage = QStringLiteral("有下属目录,请先删除下属目录,才能删除!");
        t.deleteChecks = {{QStringLiteral("FixedListInfo"), QStringLiteral("FixClassID"),
                           QStringLiteral("本目录下面有资产数据，不能删除！")}};
        // tables added later (the inspection items) refuse through their keys
        t.keyRefusal = QStringLiteral("本目录已被使用，不能删除！");
        return t;
    }();
    return s;
}

MasterListForm::RecordFields AssetRecordFields()
{
    return {QStringLiteral("FixedListInfo"), QStringLiteral("FixID"), QStringLiteral("FixCode"),
            QStringLiteral("FixName"), QStringLiteral("FixClassID")};
}

MasterListForm::MoveTexts AssetMoveTexts()
{
    // The texts are matched to members by position, and neighbours are alike, so two swapped
    // entries would still compile and simply show the wrong message.
    return {QString(), QStringLiteral("已选资产为: "), QStringLiteral(" 请选择对应资产目录"),
            QStringLiteral("是否将资产: "), QStringLiteral(" 移到"), QStringLiteral("目录下吗?"),
            QStringLiteral("资产目录移动成功"), QStringLiteral("资产目录移动失败!"),
            QStringLiteral("删除是彻底删除，是否确认删除吗？"), QStringLiteral("询问"),
            QStringLiteral("信息提示"), QStringLiteral("请先选择需要更换的资产!"),
            QStringLiteral("资产目录移动成功！"), QStringLiteral("资产目录移动失败！"), false};
}

const TreeDropDownSpec& AssetCategoryDropDown()
{
    static const TreeDropDownSpec s{QStringLiteral("FixedClass"), QStringLiteral("FixClassID"),
                                    QStringLiteral("FixClassName"), QStringLiteral("ParentID is null"),
                                    QStringLiteral("选择资产类型"), QStringLiteral("资产类型")};
    return s;
}

TreeDropDown* SelectAssetCategory(QComboBox* combo, int width)
{
    // The static spec stays valid however long the drop-down remains open after this call has
    // returned.
    return OpenTreeDropDown(AssetCategoryDropDown(), combo, width);
}
