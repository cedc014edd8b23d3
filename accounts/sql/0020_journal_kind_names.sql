-- The accounts' journal kinds as the journal lists name them (masterdata's
-- JournalKindName, JournalKindChoice): other receipts and payments (100) and
-- other income and expense (2) by direction, the expense application (3)
-- and the reimbursement (4).
insert into JournalKindName (SyType, SyInout, Name) values
    (100, 0, '其他收款'), (100, 1, '其他付款'), (2, 0, '其他收入'), (2, 1, '其他支出'),
    (3, null, '费用申请'), (4, null, '费用报销')
    on conflict do nothing;
insert into JournalKindChoice (Caption, SyType, SyInout, ListOrder) values
    ('其他收款', 100, 0, 3), ('其他付款', 100, 1, 4), ('费用申请', 3, null, 9), ('费用报销', 4, null, 10),
    ('其他收入', 2, 0, 11), ('其他支出', 2, 1, 12)
    on conflict do nothing;
