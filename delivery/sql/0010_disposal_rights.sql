-- The rights of the disposed-vehicle list: add, view and change, restore, print.
insert into PowerQX (PowerId, PowerName, ParentPowerID, Paths, PowerFlag) values
    (400201, '车辆清理新增', 400200, ',400000,400200,400201,', 0),
    (400202, '车辆清理查看', 400200, ',400000,400200,400202,', 0),
    (400203, '车辆清理恢复', 400200, ',400000,400200,400203,', 0),
    (400204, '车辆清理打印', 400200, ',400000,400200,400204,', 0)
on conflict do nothing;
