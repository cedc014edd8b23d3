-- Journal figures by SyDate whatever the date kind, the account transfers
-- (SyType 200) left out as they move money within the company: SkMoneys
-- receipts, FKMoneys payments, DJQMoney the vouchers taken in receipts.
create or replace function fn_Figures_Journal(p_datekind integer, p_from date, p_to date, p_grouping varchar,
                                              p_depart integer)
returns table (GroupKey integer, Figure varchar, Value numeric)
language plpgsql stable
as $$
begin
    perform fn_FigureDateColumn(p_datekind);
    return query execute format($q$
    with per as (
        select j.%1$I as key,
               coalesce(sum(j.SumMoneys) filter (where j.SyInout = 0), 0) as sk,
               coalesce(sum(j.SumMoneys) filter (where j.SyInout = 1), 0) as fk,
               coalesce(sum(j.DJQMoney) filter (where j.SyInout = 0), 0) as djq
          from FinSyInfo j
         where j.SyDate >= $1 and j.SyDate < $2 and j.SyType is distinct from 200
           and ($3 = -1 or j.DepartID = $3) and j.%1$I is not null
         group by 1
    )
    select p.key, f.name::varchar, f.value
      from per p
      cross join lateral (values ('SkMoneys', p.sk), ('FKMoneys', p.fk), ('DJQMoney', p.djq)) f(name, value)
    $q$, fn_FigureGroupColumn(p_grouping))
    using p_from, p_to, p_depart;
end
$$;
