-- The print data of a service sheet: the order row with the names its
-- sheets print, read by order code through P_CarPrintList (kind 31).

-- The grade of a person that the staff lists and sheets show.
alter table DepartPeson add column if not exists JsDengji varchar(20);

create or replace view FixRepInfoPrint as
select a.*,
       k.SBValues as FixTypeName,
       n.SBValues as ServiceTypeName,
       d.DepartName,
       coalesce(z.C_name, a.ZDMan) as ZDManName,
       coalesce(p.C_name, a.PaidanMan) as PaidanManName,
       coalesce(c.C_name, a.CheckMan) as CheckManName,
       coalesce(w.C_name, a.WtMan) as WtManName,
       coalesce(q.C_name, a.ZhiliangMan) as ZhiliangManName,
       fn_GetFuwuListName(a.FixNum) as FuwuListMan
  from FixRepInfo a
  left join SBItemValue k on k.ItemID = 34 and k.ValueOrder = a.FixType
  left join SBItemValue n on n.ItemID = 35 and n.ValueOrder = a.ServiceType
  left join Department d on d.DepartID = a.DepartID
  left join DepartPeson z on z.C_code = a.ZDMan
  left join DepartPeson p on p.C_code = a.PaidanMan
  left join DepartPeson c on c.C_code = a.CheckMan
  left join DepartPeson w on w.C_code = a.WtMan
  left join DepartPeson q on q.C_code = a.ZhiliangMan;

-- Kind 31 is the service order's sheet; other kinds have no rows here.
create or replace function P_CarPrintList(p_code varchar, p_kind integer)
returns setof FixRepInfoPrint
language sql
stable
as $$
    select * from FixRepInfoPrint where FixCode = p_code::citext and p_kind = 31
$$;
