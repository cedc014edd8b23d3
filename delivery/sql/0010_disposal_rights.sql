-- The rights of the disposed-vehicle list: add, view and change, restore, print.
insert into PowerQX (PowerId, PowerName, ParentPowerID, Paths, PowerFlag) values
    (400201, '新增', 400200, ',400000,400200,400201,', 0),
    (400202, '查看修改', 400200, ',400000,400200,400202,', 0),
    (400203, '恢复', 400200, ',400000,400200,400203,', 0),
    (400204, '打印', 400200, ',400000,400200,400204,', 0)
on conflict do nothing;
