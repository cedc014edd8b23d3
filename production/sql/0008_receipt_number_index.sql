-- The next sub-number of an order's receipts reads the numbers that begin
-- with the order number and "-" by index.
create index if not exists storegoodsinout_no_pattern on StoreGoodsInOut (InOutNo text_pattern_ops);
