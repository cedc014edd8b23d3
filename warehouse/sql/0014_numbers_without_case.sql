-- Document numbers people type find their document in any letter case
-- ("xs001" finds "XS001") on every road that compares them: the checks,
-- the vouchers, the returns' source and the orders a document names, as the
-- production numbers do.  The number indexes (and the sales documents'
-- unique number) are rebuilt on the new type by the change itself, so one
-- number differing only in case is refused beside another of its kind.
-- The trigram indexes stay usable: the contains searches compare the text.
alter table StoreGoodsInOut
    alter column InOutNo type citext50,
    alter column OldInOutNo type citext50,
    alter column TuiInOutNo type citext50;
