-- The sales receipt's journal kind (SyType 12) as the journal lists name it
-- (masterdata's JournalKindName, JournalKindChoice).
insert into JournalKindName (SyType, SyInout, Name) values (12, null, '销售收款') on conflict do nothing;
insert into JournalKindChoice (Caption, SyType, SyInout, ListOrder) values ('销售收款', 12, null, 2)
    on conflict do nothing;
