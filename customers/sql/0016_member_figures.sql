-- Member figures per department (members belong to no partner: that
-- grouping gives none): NewhySum members registered in the range,
-- HuiyuanSum members registered before its end, DhNumber the exchanges'
-- quantity, CZMoneys the stored-value changes but the receipts' balance
-- deductions, DKMoneys those deductions (and their reversals) as positive.
-- Member transactions by XFDate whatever the date kind.
create or replace function fn_Figures_Members(p_datekind integer, p_from date, p_to date, p_grouping varchar,
                                              p_depart integer)
returns table (GroupKey integer, Figure varchar, Value numeric)
language plpgsql stable
as $$
begin
    perform fn_FigureDateColumn(p_datekind);
    if fn_FigureGroupColumn(p_grouping) <> 'departid' then
        return;
    end if;
    return query
    with members as (
        select c.DepartID as key, count(*) filter (where c.InPutDate >= p_from)::numeric as new, count(*)::numeric as total
          from CustomInfo c
         where c.InPutDate < p_to and c.DepartID is not null and (p_depart = -1 or c.DepartID = p_depart)
         group by c.DepartID
    ), changes as (
        select x.DepartID as key,
               coalesce(sum(x.DhNumber) filter (where x.XFtype = 2), 0) as dh,
               coalesce(sum(x.CzMoneys) filter (where coalesce(x.Notes, '') not in ('抵扣余额', '冲回抵扣余额')), 0) as cz,
               coalesce(-sum(x.CzMoneys) filter (where x.Notes in ('抵扣余额', '冲回抵扣余额')), 0) as dk
          from CustomInfo_Xf x
         where x.XFDate >= p_from and x.XFDate < p_to and x.DepartID is not null
           and (p_depart = -1 or x.DepartID = p_depart)
         group by x.DepartID
    )
    select m.key, f.name::varchar, f.value
      from members m cross join lateral (values ('NewhySum', m.new), ('HuiyuanSum', m.total)) f(name, value)
    union all
    select c.key, f.name::varchar, f.value
      from changes c cross join lateral (values ('DhNumber', c.dh), ('CZMoneys', c.cz), ('DKMoneys', c.dk)) f(name, value);
end
$$;
