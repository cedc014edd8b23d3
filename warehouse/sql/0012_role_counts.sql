-- How often each person stands in each role on the stock documents dated
-- p_from <= InOutDate < p_to (the personnel statistics, P_RepSearch_Penson):
-- one count per document (both rows of a two-row kind count once), split
-- pieces left out.  ZDNumber the maker, DYNumber the printer, SHNumber the
-- approver, ZZNumber_XS11 either salesperson of a sale or return (16, 17),
-- ZZNumber_CG11 the buyer of a purchase, purchase return or purchase
-- payment document (11–13).
create or replace function fn_RoleCounts_Stock(p_from date, p_to date)
returns table (C_code varchar, Role varchar, Number bigint)
language sql stable
as $$
    select trim(x.man)::varchar, x.role::varchar,
           count(distinct (a.InOutType, coalesce(a.InOutNo, a.InOutRecnum::text)))
      from StoreGoodsInOut a
     cross join lateral (values ('ZDNumber', a.ZDMan), ('DYNumber', a.PrintMan), ('SHNumber', a.CheckMan),
                                ('ZZNumber_XS11', case when a.InOutType in (16, 17) then a.SellMan end),
                                ('ZZNumber_XS11', case when a.InOutType in (16, 17)
                                                        and trim(a.SellMan2) is distinct from trim(a.SellMan)
                                                       then a.SellMan2 end),
                                ('ZZNumber_CG11', case when a.InOutType in (11, 12, 13) then a.SellMan end)) x(role, man)
     where a.InOutDate >= p_from and a.InOutDate < p_to and a.InOutFlags & 64 = 0
       and nullif(trim(x.man), '') is not null
     group by trim(x.man), x.role
$$;
