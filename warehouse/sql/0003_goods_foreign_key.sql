-- A document line names an existing goods item: goods still used by one
-- cannot be deleted.  Later tables that name goods declare their own keys.
alter table StoreGoodsInOutDetail
    add constraint storegoodsinoutdetail_goods_fk foreign key (GoodsCode) references GoodsInfoList (GoodsCode);
