-- The sales query reads the delivery man's follow-up result beside the
-- salesperson's; the follow-up forms write it.
alter table StoreGoodsInOut add column if not exists HuifangEnd varchar(500);

-- The sales query's usual searches: a kind's date range, a number or an
-- order number typed in part (ILIKE '%text%', trigram), a customer code.
create index if not exists storegoodsinout_kind_date on StoreGoodsInOut (InOutType, InOutDate);
create index if not exists storegoodsinout_no_trgm on StoreGoodsInOut using gin (InOutNo gin_trgm_ops);
create index if not exists storegoodsinout_order_trgm on StoreGoodsInOut using gin (OldInOutNo gin_trgm_ops);
create index if not exists storegoodsinout_customcode on StoreGoodsInOut (CustomCode);
