// The sales settings' families, one per kind (each its own menu item and
// list): a store partner's quotation, promotion and commission rate of one
// goods item, and a salesperson's target.

#include "sales/UntSellTypeSet.h"
#include "tests/app/RecordCases.h"

#include <QPushButton>

void AddSalesRecordCases(RecordCaseBook& book)
{
    // setClass is written to SetClassID and also decides who owns the row; spec is called anew for
    // each dialog.
    struct Kind
    {
        QString name;
        int setClass;
        SellSettingEditSpec (*spec)();
    };
    const QList<Kind> kinds{{QStringLiteral("报价设置"), scQuotePrice, QuotePriceEditSpec},
                            {QStringLiteral("促销活动"), scPromotion, PromotionEditSpec},
                            {QStringLiteral("销售提成"), scCommissionRate, CommissionRateEditSpec},
                            {QStringLiteral("销售任务"), scSalesTarget, SalesTargetEditSpec}};
    for (const Kind& kind : kinds) {
        const bool byPerson = SellSettings::ownedByPerson(kind.setClass);
        const bool dated = kind.spec().dates;
        // The store function copies kind, byPerson and dated because it runs after the loop has
        // moved on; only book is held by reference. The empty braces near the end stand for
        // changedByOther, so that money can be set after it.
        book.add(kind.name,
                 {{}, {}, QStringLiteral("保存成功!"),
                  [=, &book] {
                      // A setting owned by a person has no goods item and binds null. Otherwise
                      // the class number keeps the codes of the kinds apart: class 2 would give
                      // XS-SP2.
                      const QVariant goods = byPerson ? QVariant() : book.value(QStringLiteral(
                          "insert into GoodsInfoList (SelfCode, GoodsName, Model, SalePrice) values ('XS-SP' || ?, "
                          "'石狮', 'SS-1', 1200.5) returning GoodsCode"),
                                                                                {kind.setClass});
                      // the store partner 鼓楼门店 or the salesperson 李四
                      return book.insert(QStringLiteral(
                          "insert into SellTypeSet (SetClassID, ClientID, GoodsCode, SellMan, SetValue, SetNumber, "
                          "BeginDate, EndDate, Notes, InputMan) values (?, case when ? then null else 3 end, ?, "
                          "case when ? then 'P1' end, 88.8888, case when ? then null else 12.3456 end, "
                          "case when ? then date '2026-03-01' end, case when ? then date '2026-03-31' end, '备注', "
                          "'ADMIN') returning SetID"),
                                         {kind.setClass, byPerson, goods, byPerson, kind.setClass == scQuotePrice
                                              || kind.setClass == scCommissionRate, dated, dated});
                  },
                  [=](int key) {
                      TFrmSellSettingEdit d(kind.spec());
                      // The owner given here must be the one the store function wrote: 'P1' for a
                      // person, client 3 otherwise.
                      d.setRecord(byPerson ? QVariant(QStringLiteral("P1")) : QVariant(3), key);
                      RecordCaseBook::clickSave(d, d.BtnSaveClose);
                  },
                  {},
                  true});
    }
}
