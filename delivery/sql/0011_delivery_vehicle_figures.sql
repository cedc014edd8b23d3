-- Delivery figures: the jobs (CarDelivery) by their date (DelDate) for the
-- document date kind, printed for kind 1, none for the others; a job's
-- department and partner are its stock document's (a job without one has
-- neither).  DeliverySum delivery jobs (class 0) and DeliveryWGSum those
-- delivered (DelFlag bit 1); DeliverySum2 pick-up jobs (class 1) and
-- DeliveryWGSum2 those done.
create or replace function fn_Figures_Delivery(p_datekind integer, p_from date, p_to date, p_grouping varchar,
                                               p_depart integer)
returns table (GroupKey integer, Figure varchar, Value numeric)
language plpgsql stable
as $$
declare
    datecol text := (array['deldate', 'printdate'])[p_datekind + 1];
begin
    perform fn_FigureDateColumn(p_datekind);
    if datecol is null then
        return;
    end if;
    return query execute format($q$
    with per as (
        select %2$s as key,
               count(*) filter (where a.DelClassID = 0)::numeric as del,
               count(*) filter (where a.DelClassID = 0 and a.DelFlag & 1 = 1)::numeric as deldone,
               count(*) filter (where a.DelClassID = 1)::numeric as pick,
               count(*) filter (where a.DelClassID = 1 and a.DelFlag & 1 = 1)::numeric as pickdone
          from (select j.DelClassID, j.DelFlag, j.DelDate as deldate, j.PrintDate as printdate,
                       d.DepartID as departid, d.ClientID as clientid
                  from CarDelivery j left join StoreGoodsInOut d on d.InOutRecnum = j.InOutRecnum
                 where j.%1$I >= $1 and j.%1$I < $2 and j.DelClassID in (0, 1)) a
         where ($3 = -1 or a.departid = $3) and %2$s is not null
         group by 1
    )
    select p.key, f.name::varchar, f.value
      from per p
      cross join lateral (values ('DeliverySum', p.del), ('DeliveryWGSum', p.deldone), ('DeliverySum2', p.pick),
                                 ('DeliveryWGSum2', p.pickdone)) f(name, value)
    $q$, datecol, fn_FigureGroupKey(p_grouping, datecol))
    using p_from, p_to, p_depart;
end
$$;

-- Vehicle figures: the upkeep records (CarFuzhuInfo) by the record date
-- (DanDate) for the document date kind, printed for 1, approved for 2,
-- none for 3; records name no partner of ours: that grouping gives none.
-- Per kind a count and a sum: internal use SelfCs/SelfFee (DanMoney),
-- inspections YearCs/YearFee (DanMoney), insurance BaoxianCs/BaoxianFee
-- (DanMoney), maintenance WeiBaoCs/WeiBaoFee (DanMoney), refuelling
-- AddYouCs, AddNumberCs the fuel's quantity (DanNumber) and AddYouFee
-- (DanMoney), violations WeiZhangCs/WeiZhangFee (the fine, DanPrice),
-- accidents ShiguCs, ChesunFee the damage (DanPrice) and PeichanFee the
-- compensation (DanPrice2).  CarFuzhuFee: the vehicles' costs of every kind
-- but internal use (fuel, upkeep, inspection, insurance, fines, damage).
create or replace function fn_Figures_Vehicles(p_datekind integer, p_from date, p_to date, p_grouping varchar,
                                               p_depart integer)
returns table (GroupKey integer, Figure varchar, Value numeric)
language plpgsql stable
as $$
declare
    datecol text := (array['dandate', 'printdate', 'checkdate'])[p_datekind + 1];
begin
    perform fn_FigureDateColumn(p_datekind);
    if datecol is null or fn_FigureGroupColumn(p_grouping) = 'clientid' then
        return;
    end if;
    return query execute format($q$
    with per as (
        select %2$s as key,
               count(*) filter (where a.DanjuType = 0)::numeric as selfcs,
               coalesce(sum(a.DanMoney) filter (where a.DanjuType = 0), 0) as selffee,
               count(*) filter (where a.DanjuType = 1)::numeric as yearcs,
               coalesce(sum(a.DanMoney) filter (where a.DanjuType = 1), 0) as yearfee,
               count(*) filter (where a.DanjuType = 2)::numeric as bxcs,
               coalesce(sum(a.DanMoney) filter (where a.DanjuType = 2), 0) as bxfee,
               count(*) filter (where a.DanjuType = 3)::numeric as wbcs,
               coalesce(sum(a.DanMoney) filter (where a.DanjuType = 3), 0) as wbfee,
               count(*) filter (where a.DanjuType = 4)::numeric as youcs,
               coalesce(sum(a.DanNumber) filter (where a.DanjuType = 4), 0) as younum,
               coalesce(sum(a.DanMoney) filter (where a.DanjuType = 4), 0) as youfee,
               count(*) filter (where a.DanjuType = 5)::numeric as wzcs,
               coalesce(sum(a.DanPrice) filter (where a.DanjuType = 5), 0) as wzfee,
               count(*) filter (where a.DanjuType = 6)::numeric as sgcs,
               coalesce(sum(a.DanPrice) filter (where a.DanjuType = 6), 0) as csfee,
               coalesce(sum(a.DanPrice2) filter (where a.DanjuType = 6), 0) as pcfee
          from CarFuzhuInfo a
         where a.%1$I >= $1 and a.%1$I < $2 and ($3 = -1 or a.DepartID = $3) and %2$s is not null
         group by 1
    )
    select p.key, f.name::varchar, f.value
      from per p
      cross join lateral (values ('SelfCs', p.selfcs), ('SelfFee', p.selffee), ('YearCs', p.yearcs),
                                 ('YearFee', p.yearfee), ('BaoxianCs', p.bxcs), ('BaoxianFee', p.bxfee),
                                 ('WeiBaoCs', p.wbcs), ('WeiBaoFee', p.wbfee), ('AddYouCs', p.youcs),
                                 ('AddNumberCs', p.younum), ('AddYouFee', p.youfee), ('WeiZhangCs', p.wzcs),
                                 ('WeiZhangFee', p.wzfee), ('ShiguCs', p.sgcs), ('ChesunFee', p.csfee),
                                 ('PeichanFee', p.pcfee),
                                 ('CarFuzhuFee', p.yearfee + p.bxfee + p.wbfee + p.youfee + p.wzfee + p.csfee))
                         f(name, value)
    $q$, datecol, fn_FigureGroupKey(p_grouping, datecol))
    using p_from, p_to, p_depart;
end
$$;
