-- The member top-up's journal kind (SyType 1) as the journal lists name it
-- (masterdata's JournalKindName, JournalKindChoice).
insert into JournalKindName (SyType, SyInout, Name) values (1, null, '充值提现') on conflict do nothing;
insert into JournalKindChoice (Caption, SyType, SyInout, ListOrder) values ('充值提现', 1, null, 8)
    on conflict do nothing;
