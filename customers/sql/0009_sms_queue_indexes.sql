-- The queue list filters by send date and by kind; the transport reads the
-- rows whose send date is empty.
create index if not exists dx_sent on dx (fsrq);
create index if not exists dx_kind on dx (dxlx);
