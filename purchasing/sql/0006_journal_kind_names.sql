-- The purchase payment's journal kind (SyType 11) as the journal lists name
-- it (masterdata's JournalKindName, JournalKindChoice).
insert into JournalKindName (SyType, SyInout, Name) values (11, null, '采购付款') on conflict do nothing;
insert into JournalKindChoice (Caption, SyType, SyInout, ListOrder) values ('采购付款', 11, null, 1)
    on conflict do nothing;
