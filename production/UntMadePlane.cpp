#include "production/UntMadePlane.h"

#include "core/DataModule.h"
#include "core/DocumentLine.h"
#include "core/Messages.h"
#include "core/StatementCache.h"
#include "masterdata/OrderPickers.h"
#include "masterdata/UntGoodsSelect.h"
#include "production/UntMadePlaneDetail.h"
#include "widgets/ColumnLimits.h"
#include "widgets/NumberInput.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

int ProductionPlanGoods(QSqlDatabase db, const QString& selfCode)
{
    const QString code = selfCode.trimmed();
    if (code.isEmpty())
        return 0;
    QSqlQuery* q = RunCached(db, QStringLiteral("select GoodsCode from GoodsInfoList where SelfCode = :code limit 1"),
                             {{QStringLiteral(":code"), code}});
    return q && q->next() ? q->value(0).toInt() : 0;
}

TFrmMadePlane::TFrmMadePlane(QWidget* parent)
    : TFrmOrderEntry(odProductionPlan, QStringLiteral("DBGrid1_MadePlaneKd"), OrderEntryPickers(), parent)
{
    setObjectName(QStringLiteral("FrmMadePlane"));
    setEditWithoutLineAdds(true);
    setLineEditor([](int goodsCode, int storeId, const QString& state, DocumentLines& lines) {
        EditProductionPlanLine(goodsCode, storeId, state, lines);
    });

    EdtGoodsCode = new QLineEdit(PanelHeader);
    EdtGoodsCode->setObjectName(QStringLiteral("EdtGoodsCode"));
    LimitToColumn(EdtGoodsCode, QStringLiteral("GoodsInfoList"), QStringLiteral("SelfCode"));
    EdtGoodsCode->installEventFilter(this);
    BtnGoods = headerPicker("BtnGoods");
    connect(BtnGoods, &QPushButton::clicked, this, [this] {
        EdtGoodsCode->setFocus();
        QString code;
        SelectGoods(code);
        EdtGoodsCode->setText(code);
    });
    EdtGoodsName = new QLineEdit(PanelHeader);
    EdtGoodsName->setObjectName(QStringLiteral("EdtGoodsName"));
    EdtGoodsName->setReadOnly(true);
    EdtPlanNumber = new QLineEdit(PanelHeader);
    EdtPlanNumber->setObjectName(QStringLiteral("EdtPlanNumber"));
    SetNumberInput(EdtPlanNumber, NumberInput::decimals());
    // checked after the store and the responsible person
    bindHeader({QStringLiteral("PlanSelfCode"), EdtGoodsCode, HeaderBinding::Text, BtnGoods,
                QStringLiteral("请选择商品信息!")});
    bindHeader({QStringLiteral("PlanNumber"), EdtPlanNumber, HeaderBinding::Text, nullptr,
                QStringLiteral("计划数量不能为空!")});

    addHeaderField(MemberHeaderRow, 0, QStringLiteral("商品编号"), withPicker(EdtGoodsCode, BtnGoods));
    addHeaderField(MemberHeaderRow, 1, QStringLiteral("商品名称"), EdtGoodsName, 2);
    addHeaderField(MemberHeaderRow, 3, QStringLiteral("计划数量"), EdtPlanNumber);
}

void TFrmMadePlane::completeDocument(OrderDocument& doc) const
{
    // the product of the code as it stands, never one found before it
    doc.planGoods = ProductionPlanGoods(DM_data->db(), EdtGoodsCode->text());
    // a quantity that is no figure (".") is stored as none
    doc.planNumber = Decimal4::parse(EdtPlanNumber->text().trimmed());
}

void TFrmMadePlane::showHeader(const QSqlRecord* row)
{
    TFrmOrderEntry::showHeader(row);
    showPlanGoods(row ? row->value(QStringLiteral("PlanGoodscode")).toInt() : 0);
    const auto planned = row ? Decimal4::parse(row->value(QStringLiteral("PlanNumber")).toString())
                             : std::optional<Decimal4>();
    EdtPlanNumber->setText(planned ? planned->toShortString() : QString());
}

QList<QWidget*> TFrmMadePlane::headerEditors() const
{
    return TFrmOrderEntry::headerEditors() << EdtGoodsName;
}

void TFrmMadePlane::showPlanGoods(int goodsCode)
{
    EdtGoodsCode->clear();
    EdtGoodsName->clear();
    if (goodsCode <= 0)
        return;
    QSqlQuery* q = RunCached(DM_data->db(),
                             QStringLiteral("select SelfCode, concat(GoodsName, Model, Style) from GoodsInfoList "
                                            "where GoodsCode = :goods"),
                             {{QStringLiteral(":goods"), goodsCode}});
    if (q && q->next()) {
        EdtGoodsCode->setText(q->value(0).toString());
        EdtGoodsName->setText(q->value(1).toString());
    }
}

void TFrmMadePlane::GoodsCodeExit()
{
    if (EdtGoodsCode->text().trimmed().isEmpty())
        return;
    const int goods = ProductionPlanGoods(DM_data->db(), EdtGoodsCode->text());
    if (goods <= 0) {
        ShowInfo(QStringLiteral("请重新输入，你输入的信息不存在.."));
        return;
    }
    showPlanGoods(goods);
}

bool TFrmMadePlane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdtGoodsCode && event->type() == QEvent::FocusOut && isEditing())
        GoodsCodeExit();
    return TFrmOrderEntry::eventFilter(watched, event);
}

TFrmMadePlane* CreateProductionPlanEntry(int key, int editOnOpen)
{
    auto* form = new TFrmMadePlane;
    form->setDocumentKey(key);
    form->setEditMode(editOnOpen);
    return form;
}

void ShowProductionPlan(int key, int editOnOpen, int modal)
{
    Q_UNUSED(modal);  // always modal over the caller: no tab is touched
    ModalHost::exec(CreateProductionPlanEntry(key, editOnOpen), nullptr);
}
