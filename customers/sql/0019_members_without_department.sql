-- Members without a department count under key 0 in the running total as
-- every other figure does (fn_FigureGroupKey), so that the departments'
-- member totals add up to the company's.
create or replace function fn_Figures_Members(p_datekind integer, p_from date, p_to date, p_grouping varchar,
                                              p_depart integer)
returns table (GroupKey integer, Figure varchar, Value numeric)
language plpgsql stable
as $$
begin
    perform fn_FigureDateColumn(p_datekind);
    if fn_FigureGroupColumn(p_grouping) = 'clientid' then
        return;
    end if;
    if fn_FigureGroupColumn(p_grouping) = 'departid' then
        return query
        select coalesce(c.DepartID, 0), 'HuiyuanSum'::varchar, count(*)::numeric
          from CustomInfo c
         where c.InPutDate < p_to and (p_depart = -1 or c.DepartID = p_depart)
         group by 1;
    end if;
    return query execute format($q$
    select %1$s, 'NewhySum'::varchar, count(*)::numeric
      from CustomInfo a
     where a.InPutDate >= $1 and a.InPutDate < $2 and ($3 = -1 or a.DepartID = $3) and %1$s is not null
     group by 1
    $q$, fn_FigureGroupKey(p_grouping, 'inputdate'))
    using p_from, p_to, p_depart;
    return query execute format($q$
    with changes as (
        select %1$s as key,
               coalesce(sum(a.DhNumber) filter (where a.XFtype = 2), 0) as dh,
               coalesce(sum(a.CzMoneys) filter (where coalesce(a.Notes, '') not in ('抵扣余额', '冲回抵扣余额')), 0) as cz,
               coalesce(-sum(a.CzMoneys) filter (where a.Notes in ('抵扣余额', '冲回抵扣余额')), 0) as dk
          from CustomInfo_Xf a
         where a.XFDate >= $1 and a.XFDate < $2 and ($3 = -1 or a.DepartID = $3) and %1$s is not null
         group by 1
    )
    select c.key, f.name::varchar, f.value
      from changes c cross join lateral (values ('DhNumber', c.dh), ('CZMoneys', c.cz), ('DKMoneys', c.dk)) f(name, value)
    $q$, fn_FigureGroupKey(p_grouping, 'xfdate'))
    using p_from, p_to, p_depart;
    return query execute format($q$
    select %1$s, 'ToushuSum'::varchar, count(*)::numeric
      from Tscl a
     where a.TsDate >= $1 and a.TsDate < $2 and ($3 = -1 or a.DepartID = $3) and %1$s is not null
     group by 1
    $q$, fn_FigureGroupKey(p_grouping, 'tsdate'))
    using p_from, p_to, p_depart;
end
$$;
