-- Plans and orders printed and not yet approved, counted from the index
-- alone: it carries the planned goods and the data scope's columns.
drop index if exists orderinout_printed;
create index orderinout_printed on OrderInOut (InOutType)
    include (PlanGoodscode, DepartID, StoreID, ClientID, ZDMan) where InOutFlags & 6 = 2;
