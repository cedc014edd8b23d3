-- The plan lists: the query by plan date, the unapproved list newest first.
create index if not exists orderinout_kind_date on OrderInOut (InOutType, InOutDate);
create index if not exists orderinout_open_kind_date on OrderInOut (InOutType, InOutDate) where InOutFlags & 4 = 0;
