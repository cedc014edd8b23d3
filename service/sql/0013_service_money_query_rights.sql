-- The batch operations of the service receipts and payments query, under
-- its right.
insert into PowerQX (PowerId, PowerName, ParentPowerID, Paths, PowerFlag) values
    (151002, '批量打印', 151000, ',150000,152000,151000,151002,', 0),
    (151003, '批量对账', 151000, ',150000,152000,151000,151003,', 0),
    (151004, '批量反对账', 151000, ',150000,152000,151000,151004,', 0)
on conflict do nothing;
