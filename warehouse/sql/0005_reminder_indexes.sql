-- The reminder counts of stock documents read these partial indexes: the
-- unapproved rows, the unsettled ones by their agreed date, the deliveries
-- and installations waiting for dispatch.  (The index of the sales documents
-- not yet followed up is the sales folder's, sales/sql/0014_kind_roles.sql.)
create index if not exists storegoodsinout_unapproved on StoreGoodsInOut (InOutType, InOutFlags)
    where CheckDate is null;
create index if not exists storegoodsinout_unsettled on StoreGoodsInOut (InOutType, NextSkDate)
    where SYDate is null;
create index if not exists storegoodsinout_delivery_due on StoreGoodsInOut (SonghuoDate)
    where YewuFlag & 1 = 1 and PrintDate is not null and SongHuoPdDate is null;
create index if not exists storegoodsinout_install_due on StoreGoodsInOut (FixOrderDate)
    where YewuFlag & 2 = 2 and YewuFlag & 128 = 0 and PrintDate is not null and FixOrderDate is not null;
