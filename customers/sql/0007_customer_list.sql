-- The customer list, the birthday lists and the customer import.

-- The last key of a birthday window of n days from the given day within its
-- year.  A window ending on 28 February reaches 29 February only in a common
-- year, where a 29 February birthday falls on the 28th.
create or replace function birthday_window_end(n integer, today date) returns integer
language sql immutable strict parallel safe
as $$
    select case when extract(year from today + n) > extract(year from today) then 1231
                when birthday_key(today + n) = 228 and birthday_key(today + n + 1) = 301 then 229
                else birthday_key(today + n) end
$$;

-- Days from the given day to the birthday in its year (29 February falls on
-- the 28th in a common year); NULL when that birthday has passed.
create or replace function birthday_days(d date, today date) returns integer
language sql immutable strict parallel safe
as $$
    select case when b >= today then b - today end
    from (select (d + make_interval(years => extract(year from today)::integer
                                             - extract(year from d)::integer))::date as b) x
$$;

-- "有消费": customers named on sales documents and returns.
create index if not exists storegoodsinout_sales_custom on StoreGoodsInOut (CustomID)
    where InOutType in (16, 17) and CustomID is not null;
create index if not exists departpeson_birthday on DepartPeson (birthday_key(DT_birthday))
    where I_signed = 1 and DT_birthday is not null;

insert into ExcelInsertList (TableName, PX, LCaption, LType, LNote, msgflag, ZDCodeFlag, LField) values
    ('CustomInfo', 1, '客户编号', 0, '必填', 1, 0, 'CustomCode'),
    ('CustomInfo', 2, '客户名称', 0, '必填', 1, 0, 'CustomName'),
    ('CustomInfo', 3, '性别', 0, '', 1, 0, 'CustomSex'),
    ('CustomInfo', 4, '电话', 0, '', 1, 0, 'CustomTel'),
    ('CustomInfo', 5, '备用电话', 0, '', 1, 0, 'CustomByTel'),
    ('CustomInfo', 6, '客户地址', 0, '', 1, 0, 'CustomAdder'),
    ('CustomInfo', 7, '证件名称', 0, '', 0, 0, 'Zhengjian'),
    ('CustomInfo', 8, '证件号码', 0, '', 0, 0, 'ZhengjianCode'),
    ('CustomInfo', 9, '生日', 3, '', 0, 0, 'BirthDate'),
    ('CustomInfo', 10, '折扣', 1, '', 0, 0, 'DisCount'),
    ('CustomInfo', 11, '初始金额', 2, '', 0, 0, 'InitMoneys'),
    ('CustomInfo', 12, '当前金额', 2, '', 0, 0, 'DanMoneys'),
    ('CustomInfo', 13, '初始积分', 1, '', 0, 0, 'InitJifen'),
    ('CustomInfo', 14, '当前积分', 1, '', 0, 0, 'DanJifen'),
    ('CustomInfo', 15, '公司名称', 0, '', 0, 0, 'CustomGs'),
    ('CustomInfo', 16, '介绍人员', 0, '', 0, 0, 'JszCode'),
    ('CustomInfo', 17, '担保人', 0, '', 0, 0, 'DanbaoRen'),
    ('CustomInfo', 18, '备注', 0, '', 0, 0, 'Notes')
on conflict do nothing;
