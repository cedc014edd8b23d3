-- Production figures of the approved orders (InOutFlags & 4): production
-- (kind 0) SCDan orders and SCAmount their quantity; outsourcing (kind 1)
-- WTSumDan orders, SCMoneys their amount, SCSYMoneys paid.  Orders carry no
-- follow-up date: that date kind gives no figures.
create or replace function fn_Figures_Production(p_datekind integer, p_from date, p_to date, p_grouping varchar,
                                                 p_depart integer)
returns table (GroupKey integer, Figure varchar, Value numeric)
language plpgsql stable
as $$
begin
    if fn_FigureDateColumn(p_datekind) = 'endhuifangdate' then
        return;
    end if;
    return query execute format($q$
    with per as (
        select a.%2$I as key,
               count(*) filter (where a.InOutType = 0)::numeric as dan,
               coalesce(sum(a.MadeNumber) filter (where a.InOutType = 0), 0) as amount,
               count(*) filter (where a.InOutType = 1)::numeric as wt,
               coalesce(sum(a.DJMoneys) filter (where a.InOutType = 1), 0) as money,
               coalesce(sum(a.SYmoneys) filter (where a.InOutType = 1), 0) as paid
          from MadeInfoMaster a
         where a.InOutType in (0, 1) and a.InOutFlags & 4 = 4
           and a.%1$I >= $1 and a.%1$I < $2 and ($3 = -1 or a.DepartID = $3) and a.%2$I is not null
         group by 1
    )
    select p.key, f.name::varchar, f.value
      from per p
      cross join lateral (values ('SCDan', p.dan), ('SCAmount', p.amount), ('WTSumDan', p.wt),
                                 ('SCMoneys', p.money), ('SCSYMoneys', p.paid)) f(name, value)
    $q$, fn_FigureDateColumn(p_datekind), fn_FigureGroupColumn(p_grouping))
    using p_from, p_to, p_depart;
end
$$;
