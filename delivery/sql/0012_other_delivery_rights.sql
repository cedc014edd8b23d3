-- The rights of the other-delivery list: add, change, delete, print.
insert into PowerQX (PowerId, PowerName, ParentPowerID, Paths, PowerFlag) values
    (900901, '新增', 900900, ',900000,900900,900901,', 0),
    (900902, '修改', 900900, ',900000,900900,900902,', 0),
    (900903, '删除', 900900, ',900000,900900,900903,', 0),
    (900904, '打印', 900900, ',900000,900900,900904,', 0)
on conflict do nothing;
