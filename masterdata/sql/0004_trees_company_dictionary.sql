-- Partner-type nodes made by the server, the company record and the
-- dictionary entries a new company starts with.

-- Inserts a TYClient node under p_parent (0 for a root) and returns its id.
-- A root's path starts with p_root (",0," from the client) or a comma; a
-- child's path is its parent's path, then its own id and a comma.
create or replace function TypeInsProc(p_name varchar, p_parent integer, p_root varchar default null)
returns integer
language plpgsql
as $$
declare
    v_prefix varchar;
    v_id integer;
begin
    if coalesce(p_parent, 0) = 0 then
        v_prefix := coalesce(nullif(btrim(p_root), ''), ',');
        if v_prefix not like ',%' or v_prefix not like '%,' then
            v_prefix := ',';
        end if;
    else
        -- a share lock keeps the parent from being deleted meanwhile
        select btrim(Paths) into v_prefix from TYClient where TypeID = p_parent for share;
        if not found then
            raise exception 'TypeInsProc: no partner type %', p_parent;
        end if;
        if coalesce(v_prefix, '') = '' then
            v_prefix := ',' || p_parent || ',';
        end if;
    end if;
    insert into TYClient (TypeName, ParentID) values (p_name, coalesce(p_parent, 0))
    returning TypeID into v_id;
    update TYClient set Paths = v_prefix || v_id || ',' where TypeID = v_id;
    return v_id;
end;
$$;

-- The company record: one row, userID 9999, read by prints and SMS forms.
create table if not exists sysinfo (
    userID integer primary key,
    SoftName varchar(50),
    COMname varchar(80),
    LXpen varchar(50),
    tel varchar(50),
    adder varchar(80),
    CZnum varchar(20),
    YBnum varchar(6),
    Email varchar(50),
    ZYinfo varchar(50),
    DxCode varchar(50),
    DxPwr varchar(200),
    DxQianzui varchar(50),
    DxHouzui varchar(50),
    Dxqiyong integer not null default 0
);
insert into sysinfo (userID, SoftName, COMname) values (9999, '', '')
on conflict (userID) do nothing;

-- ValueFlags bit 256 marks an entry removed from its list: records that
-- store its number keep their meaning and the number is never given again.
insert into SBItemValue (ItemID, ValueOrder, SBValues, ValueFlags) values
    (0, 0, '销售门店', 1), (0, 1, '管理部门', 1), (0, 2, '生产部门', 1), (0, 3, '库房部门', 1),
    (0, 4, '售后服务部门', 1),
    (2, 1, '销售员', 1), (2, 2, '设计师', 1), (2, 3, '生产工人', 1), (2, 4, '送货员', 1),
    (2, 5, '安装工', 1), (2, 6, '售后人员', 1), (2, 7, '管理人员', 1),
    (3, 1, '初级', 1), (3, 2, '中级', 1), (3, 3, '高级', 1),
    (11, 1, '现金', 1), (11, 2, '银行转账', 1), (11, 3, '支票', 1), (11, 4, '微信', 1), (11, 5, '支付宝', 1),
    (12, 1, '成品库', 1), (12, 2, '原料库', 1), (12, 3, '样品库', 1),
    (13, 1, '自有', 1), (13, 2, '租用', 1)
on conflict (ItemID, ValueOrder) do nothing;
