-- The batch split reads a line's batch quantity as the figure to start
-- from; the pieces it writes are numbered after their source, so one number
-- names one sales document or return.
alter table StoreGoodsInOutDetail add column if not exists BCAmount numeric(18,4);
create unique index if not exists storegoodsinout_sales_number on StoreGoodsInOut (InOutType, InOutNo)
    where InOutType in (16, 17);
