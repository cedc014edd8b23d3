-- Plans and orders printed and not yet approved (the reminder counts).
create index if not exists orderinout_printed on OrderInOut (InOutType) where InOutFlags & 6 = 2;
