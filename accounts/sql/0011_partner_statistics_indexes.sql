-- The partner statistics read a partner's rows before a date (its opening)
-- and every row of a period; the introducer analysis reads the sales and
-- returns that name an introducer.
create index if not exists clientyewu_client_date on ClientYewu (ClientID, YwDate);
create index if not exists clientyewu_date on ClientYewu (YwDate);
create index if not exists storegoodsinout_introducer on StoreGoodsInOut (InOutDate)
    where InOutType in (16, 17) and nullif(trim(Introducer), '') is not null;
