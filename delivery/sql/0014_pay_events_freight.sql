-- What the delivery jobs done (DelFlag & 1, ResultDate set) in
-- p_from <= ResultDate < p_to pay in a pay run (docs/pay-run.md).  The
-- porterage (TruckageFee) is the sum of the porters' fees and goes to the
-- porters alone, each his TruckFee as BanyunTc; the driver (SongLaMan) is
-- paid on the job's freight (AreFee) as DaijiaTc, counting DjNumber 1, so a
-- driver who also carried is paid his porter's fee once and his freight once.
create or replace function fn_PayEvents_Delivery(p_from date, p_to date)
returns table (C_code varchar, KindName varchar, JCtype integer, FixCode varchar, DanjuDate timestamp,
               Figure varchar, Amount numeric, Counted varchar, Share numeric)
language sql stable
as $$
    with jobs as (
        select c.DelID, coalesce(nullif(trim(c.DelCode), ''), c.DelID::text) as code, c.DelDate,
               nullif(trim(c.SongLaMan), '') as driver, coalesce(c.AreFee, 0) as freight
          from CarDelivery c
         where c.ResultDate >= p_from and c.ResultDate < p_to and c.DelFlag & 1 = 1
    )
    select j.driver::varchar, '配送'::varchar, null::integer, j.code::varchar, j.DelDate, 'DaijiaTc'::varchar,
           j.freight, 'DjNumber'::varchar, 1::numeric
      from jobs j
     where j.driver is not null
    union all
    select trim(d.TruckMan)::varchar, '搬运'::varchar, null::integer, j.code::varchar, j.DelDate, 'BanyunTc'::varchar,
           coalesce(d.TruckFee, 0), null::varchar, 0::numeric
      from jobs j join CarDelivery_Detail d on d.DelID = j.DelID
     where nullif(trim(d.TruckMan), '') is not null
$$;
