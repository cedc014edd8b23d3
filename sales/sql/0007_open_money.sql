-- The lists of money outstanding (sales balances, unpaid purchases, agreed
-- dates) read only documents not yet settled by date.
create index if not exists storegoodsinout_open_money on StoreGoodsInOut (InOutType, InOutDate)
    where SYDate is null;
