#pragma once

#include "widgets/OrderEntry.h"

#include <QSqlDatabase>

class QLineEdit;
class QPushButton;

// The goods a plan's product code names (its SelfCode); 0 when none does.
int ProductionPlanGoods(QSqlDatabase db, const QString& selfCode);

// "生产计划单": which one product is to be made and how many, by whom, for
// which store, shop and end customer, by when, with the auxiliary materials
// (辅料) that go into it.  The order entry family's member of kind 2: the
// header adds the product (商品编号, 商品名称) and the planned quantity.
class TFrmMadePlane : public TFrmOrderEntry
{
    Q_OBJECT
public:
    explicit TFrmMadePlane(QWidget* parent = nullptr);

    QLineEdit* EdtGoodsCode;   // 商品编号
    QPushButton* BtnGoods;
    QLineEdit* EdtGoodsName;   // 商品名称: name, model and style of the product found
    QLineEdit* EdtPlanNumber;  // 计划数量

public slots:
    // Leaving 商品编号: the code typed is looked up and its product shown.
    void GoodsCodeExit();

protected:
    void completeDocument(OrderDocument& doc) const override;
    void showHeader(const QSqlRecord* row) override;
    QList<QWidget*> headerEditors() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPlanGoods(int goodsCode);
};

// Creates the plan form with the states of its entry routine (plan key,
// edit-on-open flag), not yet shown.
TFrmMadePlane* CreateProductionPlanEntry(int key, int editOnOpen);
// The entry routine of the plan query's 修改: shows the plan modally and
// returns when the form has closed.
void ShowProductionPlan(int key, int editOnOpen, int modal);
