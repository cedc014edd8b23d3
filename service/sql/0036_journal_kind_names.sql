-- The service receipt's and the subcontract payment's journal kinds (SyType
-- 20, 21) as the journal lists name them (masterdata's JournalKindName,
-- JournalKindChoice).
insert into JournalKindName (SyType, SyInout, Name) values (20, null, '服务收款'), (21, null, '分包付款')
    on conflict do nothing;
insert into JournalKindChoice (Caption, SyType, SyInout, ListOrder) values
    ('服务收款', 20, null, 14), ('外包付款', 21, null, 15)
    on conflict do nothing;
