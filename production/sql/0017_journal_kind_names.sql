-- The outsourcing payment's journal kind (SyType 13) as the journal lists
-- name it (masterdata's JournalKindName, JournalKindChoice).
insert into JournalKindName (SyType, SyInout, Name) values (13, null, '委托付款') on conflict do nothing;
insert into JournalKindChoice (Caption, SyType, SyInout, ListOrder) values ('委托付款', 13, null, 13)
    on conflict do nothing;
