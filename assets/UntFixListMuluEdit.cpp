/*
 * Sets up the shared catalog node dialog for the asset category tree and runs it modally; loading
 * and saving stay with CatalogNodeDialog.
 */
#include "assets/UntFixListMuluEdit.h"

#include "assets/AssetSpecs.h"

#include <QApplication>

TFrmFixListMuluEdit::TFrmFixListMuluEdit(QWidget* parent)
    : CatalogNodeDialog(AssetCategoryTreeSpec(), QStringLiteral("资产目录"), parent)
{
    setObjectName(QStringLiteral("FrmFixListMuluEdit"));
}

bool EditAssetCategory(int mode, int node)
{
    TFrmFixListMuluEdit dialog(QApplication::activeWindow());
    dialog.setMode(mode, node);
    return dialog.exec() == QDialog::Accepted;
}
