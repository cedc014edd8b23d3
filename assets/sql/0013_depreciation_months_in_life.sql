-- The months that bookings made before count, recounted by where they lie
-- in the life (time-based methods).  0011 gave back only the zero months
-- by which YiMonth passed the life; the zero months booked inside the life
-- because the count had been inflated by months before the purchase stayed
-- counted, so the life was complete short of its amount and every later
-- month booked 0.
--
-- Each booked month, in order, counts:
-- * a month with an amount: 1;
-- * a zero month before the purchase month: none;
-- * a zero month after it: 1 only while the life is not complete and
--   nothing is left to depreciate (the net value at the residual: a month of
--   the life with nothing to book, as fn_DepMonth counts it); a zero month
--   that left an amount owed booked 0 only because of the count, and one
--   after the life is complete lies outside it: none.
-- YiMonth moves by what the recount changes, so the months an asset had
-- counted before its first booking (taken over part-used) stay.  The months
-- given back are taken by the next months booked, and the life ends at
-- base - residual with YiMonth equal to the life.  The bookings that
-- fn_DepMonth made for an asset in use are counted as they were.
do $$
declare
    a record;
    d record;
    residual numeric;
    counted integer;
    owed numeric;
    months smallint;
    moved integer;
begin
    for a in select f.* from FixedListInfo f
              where f.ZheOldType in ('年限平均法', '双倍余额递减法', '年数总和法') and f.SumMonth > 0
                and exists (select 1 from Fixed_DepValue x where x.FixID = f.FixID and x.DepValue is not null)
    loop
        residual := case when a.CanzhiLV is not null then coalesce(a.SumMoneys, 0) * a.CanzhiLV / 100
                         else coalesce(a.CanzhiMoney, 0) end;
        -- Before the first booking: the months counted and what was owed.
        select coalesce(a.YiMonth, 0) - coalesce(sum(coalesce(x.DepMonth, 1)), 0),
               coalesce(a.SyuMoneys, coalesce(a.SumMoneys, 0) - coalesce(a.YiZheMoneys, 0))
               + coalesce(sum(x.DepValue), 0) - residual
          into counted, owed
          from Fixed_DepValue x
         where x.FixID = a.FixID and x.DepValue is not null;
        moved := 0;
        for d in select x.ctid as row_id, x.LYear, x.LMonth, x.DepValue, coalesce(x.DepMonth, 1) as DepMonth
                   from Fixed_DepValue x
                  where x.FixID = a.FixID and x.DepValue is not null
                  order by x.LYear, x.LMonth
        loop
            if d.DepValue <> 0 then
                months := 1;
            elsif a.BuyDate is not null
                  and make_date(d.LYear, d.LMonth, 1) < date_trunc('month', a.BuyDate)::date then
                months := 0;
            elsif counted < a.SumMonth and owed <= 0 then
                months := 1;
            else
                months := 0;
            end if;
            if months <> d.DepMonth then
                update Fixed_DepValue set DepMonth = months where ctid = d.row_id;
                moved := moved + months - d.DepMonth;
            end if;
            counted := counted + months;
            owed := owed - d.DepValue;
        end loop;
        if moved <> 0 then
            update FixedListInfo set YiMonth = greatest(0, coalesce(YiMonth, 0) + moved) where FixID = a.FixID;
        end if;
    end loop;
end
$$;
