-- A number names one plan or order of its kind.
create unique index if not exists orderinout_kind_no on OrderInOut (InOutType, InOutNo) where InOutNo is not null;
