-- The customer import may name each customer's department (by code or
-- name); a sheet without it gives the importing clerk's own department.
insert into ExcelInsertList (TableName, PX, LCaption, LType, LNote, msgflag, ZDCodeFlag, LField) values
    ('CustomInfo', 19, '所属部门', 0, '部门编号或名称，不导入时为操作员的部门', 0, 0, 'DepartID')
on conflict do nothing;
