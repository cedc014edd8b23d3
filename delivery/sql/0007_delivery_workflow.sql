-- The delivery workflow: job numbers unique per class, the look-ups of the
-- job lists, the partial indexes of the delivery lists and the two text
-- functions the lists show.

-- A job number names one job of its class; jobs without a number yet
-- (between dispatch and numbering) are left out.
create unique index if not exists cardelivery_code on CarDelivery (DelClassID, DelCode)
    where DelCode is not null and DelCode <> '';
create index if not exists cardelivery_plate on CarDelivery (CarCPH);
create index if not exists cardelivery_detail_porter on CarDelivery_Detail (TruckMan);

-- Documents that ask for delivery or pick-up and are not superseded.
create index if not exists storegoodsinout_delivery on StoreGoodsInOut (InOutDate)
    where YewuFlag & 1 = 1 and InOutFlags & 16 = 0;
-- Printed and awaiting the delivery approval.
create index if not exists storegoodsinout_delivery_approval on StoreGoodsInOut (InOutDate)
    where YewuFlag & 1 = 1 and InOutFlags & 16 = 0 and PrintDate is not null and SongHuoCheckDate is null;
-- Awaiting dispatch.
create index if not exists storegoodsinout_delivery_dispatch on StoreGoodsInOut (InOutDate)
    where YewuFlag & 1 = 1 and InOutFlags & 16 = 0 and SongHuoPdDate is null;

-- The goods of a document as one text, its lines in entry order joined by
-- blanks: mode 1 the names only, any other mode "name model:quantity".
create or replace function fn_GetDeliveryGoodsName(p_recnum integer, p_mode integer)
returns text language sql stable as $$
    select coalesce(string_agg(
               case when p_mode = 1 then coalesce(g.GoodsName, '')
                    else coalesce(g.GoodsName, '')
                         || case when coalesce(g.Model, '') <> '' then ' ' || g.Model else '' end
                         || ':' || trim_scale(d.Amount)::text
               end, ' ' order by d.MXRecNum), '')
      from StoreGoodsInOutDetail d
      left join GoodsInfoList g on g.GoodsCode = d.GoodsCode
     where d.InOutRecnum = p_recnum
$$;

-- The porters of a job by name (their code when the person is gone), joined
-- by blanks.
create or replace function fn_GetTruckManName(p_delid integer)
returns text language sql stable as $$
    select coalesce(string_agg(coalesce(p.C_name, d.TruckMan), ' ' order by d.RecNum), '')
      from CarDelivery_Detail d
      left join DepartPeson p on p.C_code = d.TruckMan
     where d.DelID = p_delid
$$;
