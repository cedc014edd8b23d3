#include "production/UntMadeTaskDan.h"

#include "core/DocumentLines.h"
#include "masterdata/UntGoodsSelect.h"
#include "production/UntMadePlaneDetail.h"
#include "widgets/ModuleForm.h"
#include "widgets/WindowPlacement.h"

TFrmMadeTaskDan::TFrmMadeTaskDan(QWidget* parent)
    : TFrmMadeOrderEntry(moProductionOrder, QStringLiteral("DBGrid1_MadeTaskDanKd"), OrderEntryPickers(),
                         AllOrderPages(), parent)
{
    setObjectName(QStringLiteral("FrmMadeTaskDan"));
}

TFrmMadeTaskDan* CreateProductionOrderEntry(int key, int editOnOpen)
{
    return TFrmMadeOrderEntry::create<TFrmMadeTaskDan>(key, editOnOpen);
}

void ShowProductionOrder(int key, int editOnOpen, int modal)
{
    Q_UNUSED(modal);  // always modal over the caller: no tab is touched
    ModalHost::exec(CreateProductionOrderEntry(key, editOnOpen), nullptr);
}

LineEntryConfig TFrmMadeTaskDetail::config()
{
    LineEntryConfig c = TFrmMadePlaneDetail::config();
    c.caption = QStringLiteral("生产辅料明细");
    c.quantityPlaces = 3;
    c.pricePlaces = 3;
    c.linesTable = QStringLiteral("MadeInfo_Stuff");
    return c;
}

TFrmMadeTaskDetail::TFrmMadeTaskDetail(int goodsCode, int storeId, const QString& goodsState, LineSink& lines,
                                       QWidget* parent)
    : TFrmLineEntry(config(), goodsCode, storeId, goodsState, lines, parent)
{
    setObjectName(QStringLiteral("FrmMadeTaskDetail"));
    setGoodsPicker([] {
        QString code;
        SelectGoods(code);
        return code;
    });
}

void EditOrderMaterialLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines)
{
    TFrmMadeTaskDetail dialog(goodsCode, storeId, goodsState, lines);
    PlaceOverOwner(&dialog, nullptr, true);
    dialog.exec();
}
