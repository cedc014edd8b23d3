-- The reminder counts read these partial indexes alone (index-only): each
-- carries the columns of the operator's data scope and own documents, so a
-- new session counts without visiting the documents' pages.
drop index if exists storegoodsinout_unapproved;
create index storegoodsinout_unapproved on StoreGoodsInOut (InOutType, InOutFlags)
    include (DepartID, StoreID, ClientID, ZDMan) where CheckDate is null;
-- Overdue deliveries: the open delivery jobs find their documents here.
create index if not exists storegoodsinout_delivery_wanted on StoreGoodsInOut (InOutNo)
    include (InOutType, InOutFlags, SonghuoDate, DepartID, StoreID, ClientID, ZDMan)
    where YewuFlag & 1 = 1 and InOutFlags & 16 = 0 and SonghuoDate is not null;
