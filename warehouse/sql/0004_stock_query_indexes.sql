-- The in/out summary reads the documents approved in a date range.
create index if not exists storegoodsinout_checkdate on StoreGoodsInOut (CheckDate);
