-- Roles on the delivery jobs dated p_from <= DelDate < p_to, for the
-- personnel statistics: the maker ZDNumber (InputMan), printer DYNumber,
-- driver SongLaNumber13 (SongLaMan), porters BanyunNumber13
-- (CarDelivery_Detail, each porter once per job) and the person who
-- recorded the result ResultNumber13 (ResultMan).
create or replace function fn_RoleCounts_Delivery(p_from date, p_to date)
returns table (C_code varchar, Role varchar, Number bigint)
language sql stable
as $$
    select trim(x.man)::varchar, x.role::varchar, count(*)
      from CarDelivery c
     cross join lateral (values ('ZDNumber', c.InputMan), ('DYNumber', c.PrintMan), ('SongLaNumber13', c.SongLaMan),
                                ('ResultNumber13', c.ResultMan)) x(role, man)
     where c.DelDate >= p_from and c.DelDate < p_to and nullif(trim(x.man), '') is not null
     group by trim(x.man), x.role
    union all
    select trim(d.TruckMan)::varchar, 'BanyunNumber13'::varchar, count(distinct c.DelID)
      from CarDelivery c join CarDelivery_Detail d on d.DelID = c.DelID
     where c.DelDate >= p_from and c.DelDate < p_to and nullif(trim(d.TruckMan), '') is not null
     group by trim(d.TruckMan)
$$;
