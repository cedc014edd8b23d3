// The folder families: the asset categories, the goods catalog and the
// certificate and file folders, renamed in their folder dialog.

#include "assets/AssetSpecs.h"
#include "assets/UntFixListMuluEdit.h"
#include "masterdata/GoodsService.h"
#include "masterdata/UntGoodsEdit.h"
#include "personnel/OfficeRegisters.h"
#include "personnel/UntWorkPapersList.h"
#include "tests/app/RecordCases.h"

#include <QPushButton>
#include <memory>

namespace {
// Registers one folder family whose row is stored straight into the table and then saved through
// its own dialog. The insert reads the table and column names from spec when it runs, not when the
// case is added, and spec is captured by reference, so the object passed in has to live as long as
// the stored case.
template <class Dialog>
void AddFolderCase(RecordCaseBook& book, const QString& family, const CatalogTreeSpec& spec)
{
    book.add(family, {{}, {}, QStringLiteral("数据保存成功!"),
                      [&book, &spec] {
                          // The three names fill %1 to %3 in order. The name is the one column
                          // given a value, so the table's others must accept their defaults or
                          // null.
                          return book.insert(QStringLiteral("insert into %1 (%2) values ('旧目录') returning %3")
                                                 .arg(spec.table, spec.nameColumn, spec.idColumn));
                      },
                      [](int key) {
                          Dialog d;
                          d.setMode(CatalogNodeDialog::Rename, key);
                          RecordCaseBook::clickSave(d, d.BtnOK);
                      }});
}
} // namespace

void AddFoldersRecordCases(RecordCaseBook& book)
{
    AddFolderCase<TFrmFixListMuluEdit>(book, QStringLiteral("资产目录"), AssetCategoryTreeSpec());
    AddFolderCase<TFrmGoodsListMuluEdit>(book, QStringLiteral("商品目录"), Goods::catalogSpec());
    // Family names come from the register's own caption.
    AddFolderCase<TFrmWorkPapersClassEdit>(book, OfficeRegisterOf(OfficeRegisterKind::Certificates).folderCaption(),
                                           OfficeFolderTreeSpec(OfficeRegisterKind::Certificates));
    AddFolderCase<TFrmWorkZlClassEdit>(book, OfficeRegisterOf(OfficeRegisterKind::Files).folderCaption(),
                                       OfficeFolderTreeSpec(OfficeRegisterKind::Files));
}
