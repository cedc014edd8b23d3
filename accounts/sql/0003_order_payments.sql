-- The payments of an outsourcing order are journal rows of SyType 13 that
-- name the order by FixNum; deleting an order looks for them.
create index if not exists finsyinfo_order_payment on FinSyInfo (FixNum) where SyType = 13;
