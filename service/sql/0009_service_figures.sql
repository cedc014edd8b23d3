-- Service figures: the installation and after-sales orders (FixRepInfo, any
-- FixType) by the date kind: 0 the order date (FixDate), 1 printed,
-- 2 approved, 3 followed up (HuifangEndDate); orders name no partner: that
-- grouping gives none.  FwDan orders, FwPdDan those dispatched (PaidanDate),
-- FwWgDan those completed (WangongDate), FwDJMoneys their amount, FwGscb
-- the staff's commissions (FixTc + CailiaoTc + ShangMenTc + OntherTc);
-- subcontracting (an order handed to another firm, WtDanwei or WtMoneys
-- given): FwWtDan orders, FwWtMoneys the agreed sum, FwWtFkMoneys paid.
create or replace function fn_Figures_Service(p_datekind integer, p_from date, p_to date, p_grouping varchar,
                                              p_depart integer)
returns table (GroupKey integer, Figure varchar, Value numeric)
language plpgsql stable
as $$
declare
    datecol text := (array['fixdate', 'printdate', 'checkdate', 'huifangenddate'])[p_datekind + 1];
begin
    perform fn_FigureDateColumn(p_datekind);
    if fn_FigureGroupColumn(p_grouping) = 'clientid' then
        return;
    end if;
    return query execute format($q$
    with per as (
        select %2$s as key, count(*)::numeric as dan,
               count(a.PaidanDate)::numeric as dispatched, count(a.WangongDate)::numeric as done,
               coalesce(sum(a.DJMoneys), 0) as money,
               coalesce(sum(coalesce(a.FixTc, 0) + coalesce(a.CailiaoTc, 0) + coalesce(a.ShangMenTc, 0)
                            + coalesce(a.OntherTc, 0)), 0) as commission,
               count(*) filter (where a.WtDanwei <> '' or a.WtMoneys <> 0)::numeric as wt,
               coalesce(sum(a.WtMoneys), 0) as wtmoney, coalesce(sum(a.WtFkMoneys), 0) as wtpaid
          from FixRepInfo a
         where a.%1$I >= $1 and a.%1$I < $2 and ($3 = -1 or a.DepartID = $3) and %2$s is not null
         group by 1
    )
    select p.key, f.name::varchar, f.value
      from per p
      cross join lateral (values ('FwDan', p.dan), ('FwPdDan', p.dispatched), ('FwWgDan', p.done),
                                 ('FwDJMoneys', p.money), ('FwGscb', p.commission), ('FwWtDan', p.wt),
                                 ('FwWtMoneys', p.wtmoney), ('FwWtFkMoneys', p.wtpaid)) f(name, value)
    $q$, datecol, fn_FigureGroupKey(p_grouping, datecol))
    using p_from, p_to, p_depart;
end
$$;
