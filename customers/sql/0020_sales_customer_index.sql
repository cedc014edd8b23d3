-- "有消费" and the customer's deletion ask for documents naming the
-- customer of the kinds that sell goods, read by their role (StockKindRole):
-- the index holds every document naming a customer, whatever its kind.
drop index if exists storegoodsinout_sales_custom;
create index storegoodsinout_sales_custom on StoreGoodsInOut (CustomID) where CustomID is not null;
