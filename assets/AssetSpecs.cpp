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
