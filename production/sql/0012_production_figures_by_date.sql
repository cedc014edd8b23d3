-- Production figures grouped also by day, month or year (fn_FigureGroupKey).
-- Approved orders (InOutFlags & 4) by the date kind: production (kind 0)
-- SCDan orders, SCAmount their quantity, SCCost their costed CBMoneys;
-- outsourcing (kind 1) WTSumDan orders, SCMoneys their amount, SCSYMoneys
-- paid.  Orders carry no follow-up date: that date kind gives no figures.
-- For the summaries also, each by its own date whatever the date kind:
-- the materials of the orders' lines (MadeInfo_Stuff) MadeZB prepared
-- (ZBDate), MadeLY issued (LYDate), MadeSY used (SYDate), MadeTJ returned
-- (TJDate); the production receipts (kind 20 documents, split pieces left
-- out) MadeIn of finished and MadeBCIn of semi-finished goods (a conversion
-- nets out); MadeWG production orders completed (SuccEndDate).
create or replace function fn_Figures_Production(p_datekind integer, p_from date, p_to date, p_grouping varchar,
                                                 p_depart integer)
returns table (GroupKey integer, Figure varchar, Value numeric)
language plpgsql stable
as $$
declare
    datecol text := fn_FigureDateColumn(p_datekind);
begin
    if datecol <> 'endhuifangdate' then
        return query execute format($q$
        with per as (
            select %2$s as key,
                   count(*) filter (where a.InOutType = 0)::numeric as dan,
                   coalesce(sum(a.MadeNumber) filter (where a.InOutType = 0), 0) as amount,
                   coalesce(sum(a.CBMoneys) filter (where a.InOutType = 0), 0) as cost,
                   count(*) filter (where a.InOutType = 1)::numeric as wt,
                   coalesce(sum(a.DJMoneys) filter (where a.InOutType = 1), 0) as money,
                   coalesce(sum(a.SYmoneys) filter (where a.InOutType = 1), 0) as paid
              from MadeInfoMaster a
             where a.InOutType in (0, 1) and a.InOutFlags & 4 = 4
               and a.%1$I >= $1 and a.%1$I < $2 and ($3 = -1 or a.DepartID = $3) and %2$s is not null
             group by 1
        )
        select p.key, f.name::varchar, f.value
          from per p
          cross join lateral (values ('SCDan', p.dan), ('SCAmount', p.amount), ('SCCost', p.cost), ('WTSumDan', p.wt),
                                     ('SCMoneys', p.money), ('SCSYMoneys', p.paid)) f(name, value)
        $q$, datecol, fn_FigureGroupKey(p_grouping, datecol))
        using p_from, p_to, p_depart;
    end if;
    -- the materials, each step by its own date (a line may count in several)
    return query execute format($q$
    select %1$s, a.step::varchar, sum(a.amount)
      from (select m.DepartID as departid, m.ClientID as clientid, st.step, st.stepdate, st.amount
              from MadeInfo_Stuff l join MadeInfoMaster m on m.ScRecNum = l.ScRecNum
             cross join lateral (values ('MadeZB', l.ZBDate, l.ZBAmount), ('MadeLY', l.LYDate, l.LYAmount),
                                        ('MadeSY', l.SYDate, l.SYAmount), ('MadeTJ', l.TJDate, l.TJAmount))
                                 st(step, stepdate, amount)
             where ($3 = -1 or m.DepartID = $3)) a
     where a.stepdate >= $1 and a.stepdate < $2 and a.amount is not null and %1$s is not null
     group by 1, 2
    $q$, fn_FigureGroupKey(p_grouping, 'stepdate'))
    using p_from, p_to, p_depart;
    return query execute format($q$
    select %1$s, case when b.GoodsState = '半成品' then 'MadeBCIn' else 'MadeIn' end::varchar, sum(b.Amount)
      from StoreGoodsInOut a join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum
     where a.InOutType = 20 and a.InOutFlags & 64 = 0 and a.InOutDate >= $1 and a.InOutDate < $2
       and ($3 = -1 or a.DepartID = $3) and %1$s is not null
     group by 1, 2
    $q$, fn_FigureGroupKey(p_grouping, 'inoutdate'))
    using p_from, p_to, p_depart;
    return query execute format($q$
    select %1$s, 'MadeWG'::varchar, count(*)::numeric
      from MadeInfoMaster a
     where a.InOutType = 0 and a.SuccEndDate >= $1 and a.SuccEndDate < $2 and ($3 = -1 or a.DepartID = $3)
       and %1$s is not null
     group by 1
    $q$, fn_FigureGroupKey(p_grouping, 'succenddate'))
    using p_from, p_to, p_depart;
end
$$;
